// The segment sales sheet w_sale_seg ("航段销量", layout w_sale_seg.yaml),
// opened from the main menu (its catalogue row's rights check runs as it
// opens). It only reads.
//
// Lists: ddlb_airlines every airline (dddw_airlines, database order),
// ddlb_pfrom and ddlb_pto the frequent cities by code (dw_for_ddlb_city_all),
// each item showing the object's "view"; typing completes to the first item
// that begins with the text; nothing is chosen at first, and a text that
// begins no item chooses none. The period: sk_default_period (a week to the
// server's date; none: the sheet closes without a word); nothing is listed
// until 检索.
//
// 检索 checks the period as the chart sheet does ("时间错？",
// "截止时间须大于开始时间？", "开始时间截止时间超出当前时间范围？", under
// "错误信息" with the question icon; the end read to the end of its minute),
// then lists the tickets stocked in within it (dt_input, both ends included)
// whose status is "S" (with 含退票 also "R", with 含废票 also "W" and "K"),
// narrowed by printed carrier and route as stats/segquery.h chooses: it sets
// that object in dw_1, binds it to sqlca and retrieves with the period, the
// statuses and the patterns, all bound values. The list shows the count and
// the total face fare of the rows it shows (a filter narrows both); it is
// read-only. A query that ran disables 检索 until a period edit's or a
// list's text changes or a box is clicked.
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_cbx.h"
#include "framework-ext/u_ddlb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/w_main.h"

#include <QDateTime>
#include <QPointer>

class w_sale_seg : public w_main {
    Q_OBJECT
public:
    explicit w_sale_seg(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE qint32 closequery() override;
    Q_INVOKABLE void ue_resize();

    void dw_1_constructor();
    void ddlb_airlines_constructor();
    void ddlb_pto_constructor();
    qint32 em_curr_d_s_qarn_editchanged();
    qint32 em_curr_d_s_modified();
    qint32 em_curr_d_e_qarn_editchanged();
    qint32 em_curr_d_e_modified();
    qint32 ddlb_airlines_qarn_editchanged();
    qint32 ddlb_airlines_modified();
    qint32 ddlb_airlines_destructor();
    qint32 ddlb_pfrom_qarn_editchanged();
    qint32 ddlb_pfrom_modified();
    qint32 ddlb_pto_qarn_editchanged();
    qint32 ddlb_pto_modified();
    qint32 cbx_r_clicked();
    qint32 cbx_w_clicked();
    qint32 cbx_rtn_clicked();
    qint32 cb_ok_clicked();

    // The value behind a list's current item (column "air_code2" or
    // "ct_code3"); null when none is chosen.
    static rt::Value listValue(u_ddlb* list, const QString& column);

    static constexpr int ld_dis = 230;

    QPointer<u_dw> dw_1;
    QPointer<u_em> em_curr_d_s;
    QPointer<u_em> em_curr_d_e;
    QPointer<u_ddlb> ddlb_airlines;
    QPointer<u_ddlb> ddlb_pfrom;
    QPointer<u_ddlb> ddlb_pto;
    QPointer<u_cbx> cbx_r;
    QPointer<u_cbx> cbx_w;
    QPointer<u_cbx> cbx_rtn;
    QPointer<u_cb> cb_ok;

    QPointer<n_ds> ids_pzh1;
    QPointer<n_ds> ids_ct_code3;
};
