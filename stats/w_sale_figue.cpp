/*
 * Charts ticket counts per airline in three forms: shares, a comparison of domestic and
 * international, and a history over months or years. The OK button checks the period and runs the
 * handler of the chosen radio button. Each handler reads the period from the edits, retrieves
 * counts into stores that open() created, and inserts the chart's rows into dw_1 itself. The
 * history also uses two working lists, one of periods and one of the airlines met so far. A null
 * dw_1 marks a sheet that could not be built.
 */
#include "stats/w_sale_figue.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "sharedkit/queryperiod.h"
#include "sharedkit/reportquery.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "shell/orvex_globals.h"
#include "stats/saleperiods.h"

#include <QWidget>
#include <algorithm>

RT_REGISTER_CLASS(w_sale_figue)

namespace {

const QString kFigueShare = QStringLiteral("dw_sale_bl");
const QString kFigueCompare = QStringLiteral("dw_sale_compare");
const QString kFigueHistory = QStringLiteral("dw_sale_history");
const QString kFigueErrorTitle = QStringLiteral("错误信息");

}  // namespace

w_sale_figue::w_sale_figue(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_sale_figue")) != 1)
        return;  // reported as a system error
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    em_curr_d_s = control<u_em>(QStringLiteral("em_curr_d_s"));
    em_curr_d_e = control<u_em>(QStringLiteral("em_curr_d_e"));
    rb_1 = control<rt::ui::RadioButton>(QStringLiteral("rb_1"));
    rb_2 = control<rt::ui::RadioButton>(QStringLiteral("rb_2"));
    rb_3 = control<rt::ui::RadioButton>(QStringLiteral("rb_3"));
    cbx_m = control<rt::ui::CheckBox>(QStringLiteral("cbx_m"));
    cbx_y = control<rt::ui::CheckBox>(QStringLiteral("cbx_y"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    if (!dw_1 || !em_curr_d_s || !em_curr_d_e || !rb_1 || !rb_2 || !rb_3 || !cbx_m || !cbx_y || !cb_ok) {
        // The other methods test dw_1 and not each control, so clearing it switches the whole
        // sheet off when one control is missing.
        dw_1 = nullptr;
        return;
    }
    dw_1_constructor();
    // rb_1's and the boxes' constructors: the share chosen, 按月 ticked and
    // both boxes hidden until 历史比较 is chosen.
    rb_1->setChecked(true);
    cbx_m->setChecked(true);
    cbx_y->setChecked(false);
    cbx_m->hide();
    cbx_y->hide();
    rt::bindEvent(rb_1, QStringLiteral("clicked"), this, &w_sale_figue::rb_1_clicked);
    rt::bindEvent(rb_2, QStringLiteral("clicked"), this, &w_sale_figue::rb_2_clicked);
    rt::bindEvent(rb_3, QStringLiteral("clicked"), this, &w_sale_figue::rb_3_clicked);
    rt::bindEvent(cbx_m, QStringLiteral("clicked"), this, &w_sale_figue::cbx_m_clicked);
    rt::bindEvent(cbx_y, QStringLiteral("clicked"), this, &w_sale_figue::cbx_y_clicked);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &w_sale_figue::cb_ok_clicked);
}

void w_sale_figue::dw_1_constructor() { sk_set_grid_services(dw_1, true); }

// Creates a store for the given object, bound to sqlca and owned by the window. It returns null
// when creation fails, so the chart methods check a store before they use it.
n_ds* w_sale_figue::makeStore(const QString& object)
{
    n_ds* ds = rt::create<n_ds>();
    if (!ds)
        return nullptr;
    ds->setParent(this);
    ds->setDataObject(object);
    ds->of_settransobject(sqlca.data());
    return ds;
}

qint32 w_sale_figue::open()
{
    w_main::open();
    if (!dw_1)
        return 0;
    // Without a default period the sheet closes before any store is created.
    const std::optional<sk_period> period = sk_default_period();
    if (!period) {
        close();
        return 0;
    }
    sk_show_period(em_curr_d_s, em_curr_d_e, *period);
    ids_have_airlines = makeStore(QStringLiteral("dw_have_airlines_for_ds"));
    ids_tkt_num = makeStore(QStringLiteral("dw_tkt_num_for_ds"));
    // Posted and not called, so the chart is drawn after open() has returned. It needs only
    // ids_have_airlines, which is already created here.
    postEvent(QStringLiteral("ue_first_chart"));
    ids_dt_string = makeStore(QStringLiteral("dw_history_dt_string_for_ds"));
    ids_had_air_code2 = makeStore(QStringLiteral("dw_history_temp_had_air_code2"));
    return 0;
}

void w_sale_figue::ue_first_chart()
{
    // Posted events run before the window's first paint: the sheet is
    // painted first, so it stands on screen while the counts are read.
    if (QWidget* w = widget(); w && w->isVisible())
        w->repaint();
    ue_sale_bl();
}

qint32 w_sale_figue::resize(quint32 sizetype, int newwidth, int newheight)
{
    // The base lays out first; dw_1 is then fitted to the workspace that results.
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_sale_figue::ue_resize()
{
    // A resize can also reach a sheet whose controls were not created.
    if (!dw_1)
        return;
    // dw_1 fills what lies below ld_dis, with a margin of 10 units at the left, right and bottom.
    // A workspace of 1000 by 800 with ld_dis at 100 gives 980 by 690; the lower limit of 0 keeps a
    // tiny window from asking for a negative size.
    dw_1->move(10, ld_dis);
    dw_1->setSize(std::max(0, workSpaceWidth() - 20), std::max(0, workSpaceHeight() - ld_dis - 10));
}

qint32 w_sale_figue::closequery()
{
    // A result of 1 keeps the window open, and the charts then still need their stores, so nothing
    // is deleted before the base has agreed.
    if (w_main::closequery() == 1)
        return 1;
    // Deleting a null pointer does nothing, so this also holds when open() returned before
    // creating the stores.
    delete ids_have_airlines.data();
    delete ids_tkt_num.data();
    delete ids_dt_string.data();
    delete ids_had_air_code2.data();
    return 0;
}

// Both bounds are read from the edits at each call, so a chart uses what the edits hold at that
// moment. A missing edit is passed on as an empty value.
QDateTime w_sale_figue::periodStart() const { return sk_minute_start(em_curr_d_s ? em_curr_d_s->data() : rt::Value()); }

QDateTime w_sale_figue::periodEnd() const { return sk_minute_end(em_curr_d_e ? em_curr_d_e->data() : rt::Value()); }

// Check boxes and radio buttons ----------------------------------------------------

qint32 w_sale_figue::rb_1_clicked()
{
    // The month and year boxes matter to the history alone, so the other two choices hide them.
    // Their ticks stay as they were.
    cbx_m->hide();
    cbx_y->hide();
    return 0;
}

qint32 w_sale_figue::rb_2_clicked()
{
    cbx_m->hide();
    cbx_y->hide();
    return 0;
}

qint32 w_sale_figue::rb_3_clicked()
{
    cbx_m->show();
    cbx_y->show();
    return 0;
}

qint32 w_sale_figue::cbx_m_clicked()
{
    // Each box clears only the other one. A second click can therefore leave both empty, and
    // ue_dt_string(), which reads cbx_m alone, then splits by year.
    cbx_y->setChecked(false);
    return 0;
}

qint32 w_sale_figue::cbx_y_clicked()
{
    cbx_m->setChecked(false);
    return 0;
}

qint32 w_sale_figue::cb_ok_clicked()
{
    if (!dw_1)
        return 0;
    // Checked before any chart method runs, so a rejected period leaves the present chart on
    // screen.
    if (const QString fault = sale_period_fault(periodStart(), periodEnd()); !fault.isEmpty()) {
        of_messagebox(kFigueErrorTitle, fault, rt::Icon::Question);
        return 0;
    }
    if (rb_1->isChecked())
        ue_sale_bl();
    if (rb_2->isChecked())
        ue_sale_compare();
    if (rb_3->isChecked())
        ue_sale_history();
    return 0;
}

// The charts -----------------------------------------------------------------------

bool w_sale_figue::beginChart(const QString& object, QDateTime* start, QDateTime* end)
{
    if (!dw_1)
        return false;
    // The object is set only when the chart kind changes, and the transaction is bound again after
    // each such change.
    if (dw_1->dataObject() != object) {
        dw_1->setDataObject(object);
        dw_1->of_settransobject(sqlca.data());
    }
    // Cleared before the period is checked, so after a failure the chart is empty and shows no
    // figures of an earlier query.
    dw_1->reset();
    *start = periodStart();
    *end = periodEnd();
    // Needed besides the check in cb_ok_clicked(), because the first chart arrives through
    // ue_first_chart() without passing it. The caller may use start and end only when the result
    // is true.
    if (!start->isValid() || !end->isValid()) {
        of_messagebox(kFigueErrorTitle, QStringLiteral("销量比例统计无时间段？"), rt::Icon::Question);
        return false;
    }
    return true;
}

void w_sale_figue::ue_sample()
{
    if (!dw_1)
        return;
    // Appends four fixed rows without reading the database. It neither clears dw_1 nor sets its
    // object, so an object with the columns air_code2 and tkt_num must already be in place.
    for (const auto& [code, n] : {std::pair{"MU", 100}, {"FM", 150}, {"CA", 100}, {"CJ", 300}}) {
        const long row = dw_1->insertRow(0);
        dw_1->setItem(row, QStringLiteral("air_code2"), rt::Value(QString::fromLatin1(code)));
        dw_1->setItem(row, QStringLiteral("tkt_num"), rt::Value(qint32(n)));
    }
}

void w_sale_figue::ue_sale_bl()
{
    QDateTime start, end;
    if (!beginChart(kFigueShare, &start, &end))
        return;
    const long n = ids_have_airlines ? ids_have_airlines->of_retrieve(rt::Value(start), rt::Value(end)) : -1;
    // A missing store (-1), a negative result and an empty period all end here with the same
    // message, and dw_1 stays empty as beginChart() left it.
    if (n < 1) {
        of_messagebox(QStringLiteral("提示信息"), QStringLiteral("时间段内无数据！"), rt::Icon::Exclamation);
        return;
    }
    // Drawing is held back while rows are added. The loop leaves a row only by continue, so the
    // call that turns drawing on again is always reached.
    dw_1->setRedraw(false);
    for (long i = 1; i <= n; ++i) {
        const rt::Value count = ids_have_airlines->getItem(i, QStringLiteral("tkt_num"));
        if (count.isNull() || count.toLong() == 0)
            continue;  // no slice
        const long row = dw_1->insertRow(0);
        // A failed insert drops this airline and goes on with the next.
        if (row < 1)
            continue;
        dw_1->setItem(row, QStringLiteral("air_code2"), ids_have_airlines->getItem(i, QStringLiteral("air_code2")));
        dw_1->setItem(row, QStringLiteral("tkt_num"), count);
    }
    dw_1->setRedraw(true);
}

void w_sale_figue::ue_sale_compare()
{
    QDateTime start, end;
    if (!beginChart(kFigueCompare, &start, &end))
        return;
    // One grouped count: a row per airline and kind, by airline.
    const long n = ids_tkt_num ? ids_tkt_num->of_retrieve(rt::Value(start), rt::Value(end)) : -1;
    if (n < 1) {
        of_messagebox(QStringLiteral("提示信息"), QStringLiteral("时间段内无数据！"), rt::Icon::Exclamation);
        return;
    }
    struct Counts {
        QString code;
        qint64 total = 0, domestic = 0, international = 0;
    };
    // One entry per airline, built in a single pass. Each row is compared with the last entry
    // only, so the rows must arrive grouped by airline: MU/D 5, MU/I 3, CA/D 2 become MU (8, 5, 3)
    // and CA (2, 2, 0), but a later MU row would open a second MU entry.
    std::vector<Counts> airlines;
    for (long i = 1; i <= n; ++i) {
        const QString code = ids_tkt_num->getItemString(i, QStringLiteral("air_code2"));
        const qint64 k = ids_tkt_num->getItem(i, QStringLiteral("count_tkt_no")).toLong();
        if (airlines.empty() || airlines.back().code != code)
            airlines.push_back({code});
        Counts& c = airlines.back();
        // The total takes every row, whatever its kind. A row that is neither "D" nor "I" counts
        // here alone, so the total can exceed domestic plus international.
        c.total += k;
        const QString kind = ids_tkt_num->getItemString(i, QStringLiteral("tkt_i_d"));
        if (kind == QLatin1String("D"))
            c.domestic += k;
        else if (kind == QLatin1String("I"))
            c.international += k;
    }
    dw_1->setRedraw(false);
    for (const Counts& c : airlines) {
        if (c.total == 0)
            continue;  // no columns
        // Every airline with tickets gets all three rows, zeros included, so the groups of columns
        // keep the same shape.
        for (const auto& [label, k] : {std::pair{QStringLiteral("总计"), c.total},
                                       {QStringLiteral("国内"), c.domestic},
                                       {QStringLiteral("国际"), c.international}}) {
            const long row = dw_1->insertRow(0);
            // Leaves the inner loop only: the rest of this airline is dropped and the next one is
            // still tried.
            if (row < 1)
                break;
            dw_1->setItem(row, QStringLiteral("air_code2"), rt::Value(c.code));
            dw_1->setItem(row, QStringLiteral("tkt_i_d"), rt::Value(label));
            dw_1->setItem(row, QStringLiteral("tkt_num"), rt::Value(k));
        }
    }
    dw_1->setRedraw(true);
}

void w_sale_figue::ue_dt_string()
{
    const QDateTime start = periodStart();
    const QDateTime end = periodEnd();
    if (!start.isValid() || !end.isValid()) {
        of_messagebox(kFigueErrorTitle, QStringLiteral("销量比例统计无时间段？"), rt::Icon::Question);
        return;
    }
    if (!ids_dt_string)
        return;
    // The list is rebuilt for each history chart, since the period or the split may have changed.
    ids_dt_string->reset();
    for (const sale_period& p : sale_split_periods(start, end, cbx_m && cbx_m->isChecked())) {
        const long r = ids_dt_string->insertRow(0);
        if (r < 1)
            continue;
        // The row number serves as the id, so the ids follow the order of the periods, starting at
        // 1.
        ids_dt_string->setItem(r, QStringLiteral("id"), rt::Value(qint32(r)));
        ids_dt_string->setItem(r, QStringLiteral("dt_string"), rt::Value(p.label));
        ids_dt_string->setItem(r, QStringLiteral("dt_s"), rt::Value(p.start));
        ids_dt_string->setItem(r, QStringLiteral("dt_e"), rt::Value(p.end));
    }
}

void w_sale_figue::ue_sale_history()
{
    if (!dw_1 || !ids_dt_string || !ids_had_air_code2 || !ids_have_airlines)
        return;
    if (dw_1->dataObject() != kFigueHistory) {
        dw_1->setDataObject(kFigueHistory);
        dw_1->of_settransobject(sqlca.data());
    }
    // Does the work that beginChart() does for the other charts: it checks the period, and it
    // fills the list that the loop below walks.
    ue_dt_string();
    dw_1->reset();
    dw_1->setRedraw(false);
    // Starts empty on each run, so airlines of an earlier query get no zero points in this chart.
    ids_had_air_code2->reset();
    // Adds one point, an airline's count in one period. A failed insert loses that point alone.
    auto addPoint = [this](const rt::Value& code, const QString& label, const rt::Value& count) {
        const long row = dw_1->insertRow(0);
        if (row < 1)
            return;
        dw_1->setItem(row, QStringLiteral("air_code2"), code);
        dw_1->setItem(row, QStringLiteral("dt_string"), rt::Value(label));
        dw_1->setItem(row, QStringLiteral("tkt_num"), count);
    };
    for (long t = 1; t <= ids_dt_string->rowCount(); ++t) {
        const QString label = ids_dt_string->getItemString(t, QStringLiteral("dt_string"));
        const rt::Value s = ids_dt_string->getItem(t, QStringLiteral("dt_s"));
        const rt::Value e = ids_dt_string->getItem(t, QStringLiteral("dt_e"));
        if (s.isNull() || e.isNull())
            continue;
        // The period's airlines with their counts, counted by the database.
        const long a = std::max(0L, ids_have_airlines->of_retrieve(s, e));
        // Only a period without any rows comes here, a failed retrieve included, since negative
        // results were raised to 0. Each airline met in an earlier period gets a zero point: after
        // MU and CA in period 1, an empty period 2 adds MU 0 and CA 0. Empty periods before the
        // first airline add nothing.
        if (a == 0) {
            for (long k = 1; k <= ids_had_air_code2->rowCount(); ++k)
                addPoint(ids_had_air_code2->getItem(k, QStringLiteral("air_code2")), label, rt::Value(qint32(0)));
            continue;
        }
        for (long i = 1; i <= a; ++i) {
            const QString code = ids_have_airlines->getItemString(i, QStringLiteral("air_code2"));
            bool seen = false;
            // The search ends at the first match. New airlines are appended, so the list keeps the
            // order in which they first appeared.
            for (long k = 1; k <= ids_had_air_code2->rowCount() && !seen; ++k)
                seen = ids_had_air_code2->getItemString(k, QStringLiteral("air_code2")) == code;
            if (!seen) {
                const long r = ids_had_air_code2->insertRow(0);
                // If the insert fails, the airline only misses later zero points; its count for
                // this period is still added below.
                if (r >= 1) {
                    ids_had_air_code2->setItem(r, QStringLiteral("id"), rt::Value(qint32(r)));
                    ids_had_air_code2->setItem(r, QStringLiteral("air_code2"), rt::Value(code));
                }
            }
            const rt::Value count = ids_have_airlines->getItem(i, QStringLiteral("tkt_num"));
            // A null count gives no point, yet the airline has been remembered and can still get
            // zero points later.
            if (!count.isNull())
                addPoint(rt::Value(code), label, count);
        }
    }
    dw_1->setRedraw(true);
}
