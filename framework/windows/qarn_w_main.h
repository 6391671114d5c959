// The framework's sheet (main window type): every business sheet, the log
// viewers and the main-window bases derive from it. Opening switches the
// window popup menu on, after qarn_before_open and before the descendant's
// own extension of open.
#pragma once

#include "framework-ext/w_base.h"

class qarn_w_main : public w_base {
    Q_OBJECT
public:
    explicit qarn_w_main(QObject* parent = nullptr) : w_base(parent) {}

    Q_INVOKABLE qint32 open() override
    {
        w_base::open();
        of_set_allowpopmenu(true);
        return messageReturn();
    }
};
