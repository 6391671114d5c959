// The framework's navigation bar: a DataWindow control on its own view
// "d_outlookbar_view", placed by the main-window bases as dw_outlook, which
// set its position and size. For now it brings only its defaults (width
// 402, height 1352, tab order 1) and its view; groups and items follow.
#pragma once

#include "framework/qarn_base.h"
#include "runtime/ui/datawindow.h"

class qarn_u_dw_outlookbar : public rt::ui::DataWindow, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_dw_outlookbar(QObject* parent = nullptr);
};
