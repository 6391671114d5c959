// The period prompt of the sale browse (w_get_date): the framework's
// date-range dialog (w_getdate, framework/dialogs/qarn_w_getdate.h) with
// its own layout, w_get_date.yaml: wider, the fields showing "yyyy-mm-dd",
// the buttons captioned "&O 确定" and "&C 取消" (Alt+O, Alt+C). Opened and
// answered exactly as w_getdate: "yyyy/mm/dd\r\nyyyy/mm/dd" in, the same form
// or "cancel" out, whatever the fields show.
#pragma once

#include "framework-ext/w_getdate.h"

class w_get_date : public w_getdate {
    Q_OBJECT
public:
    explicit w_get_date(QObject* parent = nullptr);
};
