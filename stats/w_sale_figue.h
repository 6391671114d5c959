// The sales chart sheet w_sale_figue ("销量图示", layout w_sale_figue.yaml),
// opened from the main menu (its catalogue row's rights check runs as it
// opens). It only reads.
//
// A ticket counts for a period when its stock row's latest operation
// (dt_last_do) lies in the period, both ends included, its status is
// neither "I" nor "N", it has a number and an airline code. The database
// counts (dw_have_airlines_for_ds by airline, dw_tkt_num_for_ds by airline
// and kind); no airline's rows are read.
//
// The period: em_curr_d_s and em_curr_d_e show minutes; the start is read
// at :00, the end to the end of its minute (23:59 is 23:59:59.999), so no
// ticket of the last minute shown is left out. Opening: the week that
// sk_default_period gives (00:00 a week before the server's date to 23:59
// of it; none: the sheet closes without a word), then, once the sheet has
// been painted, the share chart of that week (ue_sale_bl, posted).
//
// 确定 checks, in this order, under "错误信息" with the question icon:
// either edit empty or invalid "时间错？"; the end (to the minute) not after
// the start "截止时间须大于开始时间？"; the start's or the end's date after
// the server's date "开始时间截止时间超出当前时间范围？". Then it draws the
// chosen kind: 销量比例 (ue_sale_bl), 当前比较 (ue_sale_compare), 历史比较
// (ue_sale_history: by month while 按月 is ticked, else by year).
//
// The charts (dw_1's object, rows added in memory):
// - ue_sale_bl, dw_sale_bl: one slice per airline with counted tickets, by
//   code, labelled with its share "0.00%";
// - ue_sale_compare, dw_sale_compare: per airline, by code, three rows
//   "总计" (all), "国内" (tkt_i_d "D"), "国际" ("I"); a kind without tickets
//   is 0, and a kind that is neither counts in "总计" only;
// - ue_sale_history, dw_sale_history: per period (stats/saleperiods.h) one
//   grouped count; the period's airlines with their counts by code; a
//   period without any ticket gives 0 to every airline met before it, or
//   no category at all before the first ticket; an airline without tickets
//   in a period where others have some gets no point there.
// No counted ticket in the period: "时间段内无数据！" ("提示信息",
// exclamation) and an empty chart.
#pragma once

#include "framework-ext/n_ds.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/u_em.h"
#include "framework-ext/w_main.h"
#include "runtime/ui/buttons.h"

#include <QDateTime>
#include <QPointer>

class w_sale_figue : public w_main {
    Q_OBJECT
public:
    explicit w_sale_figue(QObject* parent = nullptr);

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight) override;
    Q_INVOKABLE qint32 closequery() override;
    Q_INVOKABLE void ue_resize();
    Q_INVOKABLE void ue_sample();
    Q_INVOKABLE void ue_sale_bl();
    Q_INVOKABLE void ue_sale_compare();
    Q_INVOKABLE void ue_sale_history();
    Q_INVOKABLE void ue_dt_string();
    // Posted by open: paints the sheet, then draws the share chart.
    Q_INVOKABLE void ue_first_chart();

    void dw_1_constructor();
    qint32 rb_1_clicked();
    qint32 rb_2_clicked();
    qint32 rb_3_clicked();
    qint32 cbx_m_clicked();
    qint32 cbx_y_clicked();
    qint32 cb_ok_clicked();

    // The period as the edits give it: the start to the minute, the end to
    // the end of its minute; invalid when an edit holds no date-time.
    QDateTime periodStart() const;
    QDateTime periodEnd() const;

    static constexpr int ld_dis = 230;

    QPointer<u_dw> dw_1;
    QPointer<u_em> em_curr_d_s;
    QPointer<u_em> em_curr_d_e;
    QPointer<rt::ui::RadioButton> rb_1;
    QPointer<rt::ui::RadioButton> rb_2;
    QPointer<rt::ui::RadioButton> rb_3;
    QPointer<rt::ui::CheckBox> cbx_m;
    QPointer<rt::ui::CheckBox> cbx_y;
    QPointer<u_cb> cb_ok;

    QPointer<n_ds> ids_have_airlines;
    QPointer<n_ds> ids_tkt_num;
    QPointer<n_ds> ids_dt_string;
    QPointer<n_ds> ids_had_air_code2;

private:
    // Puts the chart object in dw_1 (bound to sqlca) unless it is there,
    // empties it and reads the period; false (with the message) without one.
    bool beginChart(const QString& object, QDateTime* start, QDateTime* end);
    n_ds* makeStore(const QString& object);
};
