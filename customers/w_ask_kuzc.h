// The fare policy query (w_ask_kuzc, "客户政策查询", opened by the menu item
// of that name): which policies may one company use. Read-only.
//
// Opening retrieves every grant with its policy and company type
// (dw_khzc_detail) once and shows none (filter zc_xh = 0); a query only
// filters them: grants made after the sheet opened appear when it is opened
// again. The company number is typed into sle_1 (upper case) or picked with
// the customer finder w_find_co_no (cb_co "查询客户", which opens on the
// number typed); cb_check "检索政策" shows the grants of the trimmed,
// upper-cased number. The number reaches the filter as a quoted literal, so
// a quote in it is part of the number. Buttons: typing enables cb_co, and
// cb_check while the text is not blank; a picked company enables and
// focuses cb_check; the finder disables cb_co; a query disables cb_check and
// enables cb_co. Nothing is reported: a number without grants shows none.
#pragma once

#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_sle.h"
#include "framework-ext/w_main.h"
#include "runtime/ui/controls.h"

class w_ask_kuzc : public w_main {
    Q_OBJECT
public:
    explicit w_ask_kuzc(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    void ue_resize();
    void dw_1_constructor();
    qint32 sle_1_qarn_editchanged();
    qint32 sle_1_modified();
    void cb_co_clicked();
    void cb_check_clicked();

    u_dw* dw_1 = nullptr;
    u_cb* cb_co = nullptr;
    u_cb* cb_check = nullptr;
    u_sle* sle_1 = nullptr;
    rt::ui::GroupBox* gb_1 = nullptr;
    rt::ui::StaticText* st_1 = nullptr;
};
