/*
 * Runs the frame of the ticket stocking sheets: it finds the controls, ties the two range inputs
 * to their buttons, lays out the forms around a splitter and draws the progress bar. initControls
 * must come first; open then connects the data windows and prepares the forms. The splitter and
 * the layout share id_bl1, the upper form's part of the height: a drag writes it and ue_resize
 * reads it. Most field events go on to irg_in or irg_lookup, while the handlers of em_tick_no_e
 * switch the maintenance buttons themselves.
 */
#include "stock/w_tkt_stock.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/strings.h"
#include "shell/orvex_globals.h"

#include <QWidget>
#include <cmath>

namespace {

// The height the two forms share: the work space less the rows, the
// splitter and the progress bar.
constexpr int kStockFormsReserve = 472;
// Repaint the progress bar at most this often (and at every whole percent).
constexpr qint64 kStockBarPaintMs = 50;
// Stock rows inserted by one statement of a range stock-in.
constexpr int kStockInsertBatch = 100;

// Asks the range inputs' own test, so a field counts as blank here exactly when it does there.
bool stockBlank(const u_em* edit) { return !TicketRangeInput::filled(edit); }

}  // namespace

void w_tkt_stock::initControls()
{
    gb_1 = control<u_gb>(QStringLiteral("gb_1"));
    gb_2 = control<rt::ui::GroupBox>(QStringLiteral("gb_2"));
    st_t1 = control<u_st>(QStringLiteral("st_t1"));
    st_t2 = control<u_st>(QStringLiteral("st_t2"));
    st_2 = control<u_st>(QStringLiteral("st_2"));
    st_3 = control<u_st>(QStringLiteral("st_3"));
    st_4 = control<u_st>(QStringLiteral("st_4"));
    st_5 = control<u_st>(QStringLiteral("st_5"));
    st_6 = control<u_st>(QStringLiteral("st_6"));
    st_7 = control<u_st>(QStringLiteral("st_7"));
    ddlb_1 = control<u_ddlb>(QStringLiteral("ddlb_1"));
    em_min = control<u_em>(QStringLiteral("em_min"));
    em_max = control<u_em>(QStringLiteral("em_max"));
    cb_1 = control<u_cb>(QStringLiteral("cb_1"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    dw_2 = control<u_dw>(QStringLiteral("dw_2"));
    st_1 = control<u_horz>(QStringLiteral("st_1"));
    st_b = control<u_st>(QStringLiteral("st_b"));
    st_f = control<u_st>(QStringLiteral("st_f"));
    ddlb_2 = control<u_ddlb>(QStringLiteral("ddlb_2"));
    em_tick_no = control<u_em>(QStringLiteral("em_tick_no"));
    em_tick_no_e = control<u_em>(QStringLiteral("em_tick_no_e"));
    cb_check = control<u_cb>(QStringLiteral("cb_check"));
    cb_del = control<u_cb>(QStringLiteral("cb_del"));
    cb_save = control<u_cb>(QStringLiteral("cb_save"));
    dw_3 = control<u_dw>(QStringLiteral("dw_3"));
    dw_4 = control<u_dw>(QStringLiteral("dw_4"));
    // The group boxes and the labels other than st_b and st_f are not in this test: a layout may
    // lack them, which is why ue_resize checks gb_2 and the labels it moves. If a listed control
    // is missing, nothing is bound.
    if (!ddlb_1 || !em_min || !em_max || !cb_1 || !dw_1 || !dw_2 || !st_1 || !st_b || !st_f || !ddlb_2 || !em_tick_no
        || !em_tick_no_e || !cb_check || !cb_del || !cb_save || !dw_3 || !dw_4)
        return;

    irg_in.bind(this, ids_pzh1, ddlb_1, em_min, em_max, cb_1);
    // The lookup has no end field, so one number is enough for it; em_tick_no_e is served by its
    // own two handlers below.
    irg_lookup.bind(this, ids_pzh2, ddlb_2, em_tick_no, nullptr, cb_check);

    rt::bindEvent(ddlb_1, QStringLiteral("selectionchanged"), this, &w_tkt_stock::ddlb_1_selectionchanged);
    rt::bindEvent(ddlb_1, QStringLiteral("modified"), this, &w_tkt_stock::ddlb_1_modified);
    rt::bindEvent(em_min, QStringLiteral("qarn_editchanged"), this, &w_tkt_stock::em_min_qarn_editchanged);
    rt::bindEvent(em_min, QStringLiteral("modified"), this, &w_tkt_stock::em_min_modified);
    rt::bindEvent(em_max, QStringLiteral("qarn_editchanged"), this, &w_tkt_stock::em_max_qarn_editchanged);
    rt::bindEvent(em_max, QStringLiteral("modified"), this, &w_tkt_stock::em_max_modified);
    rt::bindEvent(ddlb_2, QStringLiteral("selectionchanged"), this, &w_tkt_stock::ddlb_2_selectionchanged);
    rt::bindEvent(em_tick_no, QStringLiteral("qarn_editchanged"), this, &w_tkt_stock::em_tick_no_qarn_editchanged);
    rt::bindEvent(em_tick_no, QStringLiteral("modified"), this, &w_tkt_stock::em_tick_no_modified);
    rt::bindEvent(em_tick_no_e, QStringLiteral("qarn_editchanged"), this, &w_tkt_stock::em_tick_no_e_qarn_editchanged);
    rt::bindEvent(em_tick_no_e, QStringLiteral("modified"), this, &w_tkt_stock::em_tick_no_e_modified);
    rt::bindEvent(st_1, QStringLiteral("qarn_mouseup"), this, &w_tkt_stock::st_1_qarn_mouseup);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_itemchanged"), this, &w_tkt_stock::dw_1_qarn_after_itemchanged);
    rt::bindEvent(dw_1, QStringLiteral("buttonclicked"), this, &w_tkt_stock::dw_1_buttonclicked);
    rt::bindEvent(dw_2, QStringLiteral("sqlpreview"), this, &w_tkt_stock::dw_2_sqlpreview);
    rt::bindEvent(dw_2, QStringLiteral("dberror"), this, &w_tkt_stock::dw_2_dberror);
    rt::bindEvent(cb_1, QStringLiteral("clicked"), this, &w_tkt_stock::cb_1_clicked);
    bindMaintenance();
}

rt::Value w_tkt_stock::codeValue(u_ddlb* list, const QString& column) const
{
    return (list == ddlb_2 ? irg_lookup : irg_in).code(column);
}

qint32 w_tkt_stock::open()
{
    w_main::open();
    if (!dw_1 || !dw_4)
        return 0;
    dw_2->of_settransobject(sqlca.data());
    // A range's rows go to the database many to a statement.
    dw_2->dataStore()->setInsertBatch(kStockInsertBatch);
    dw_1->of_settransobject(sqlca.data());
    dw_3->of_settransobject(sqlca.data());
    dw_2->setVisible(false);
    // This call and the next are virtual and run here, after construction, so a descendant's own
    // versions are reached. Both forms already have their connection by then.
    qarn_new();
    ue_reset_dw_3();
    dw_4->of_settransobject(sqlca.data());
    dw_4->setVisible(false);
    return 0;
}

qint32 w_tkt_stock::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

void w_tkt_stock::ue_resize()
{
    if (!dw_1 || !dw_3)
        return;
    const int w = workSpaceWidth();
    const int h = workSpaceHeight();
    // A work space lower than the rows gives the forms no height, never a
    // negative one.
    const int shared = qMax(0, h - kStockFormsReserve);
    const double ratio = qBound(0.0, id_bl1.toDouble(), 1.0);
    // With a work space 1073 high, shared is 601; a ratio of 0.5 rounds to 301 for dw_1 and leaves
    // 300 for dw_3, so no unit is lost or used twice.
    const int upper = int(std::lround(shared * ratio));
    dw_1->move(10, 180);
    dw_1->setSize(w - 20, upper);
    st_1->move(10, dw_1->y() + dw_1->height());
    st_1->setSize(w - 20, 16);
    st_1->of_set_limit(500, h - 500);
    st_f->move(10, st_1->y() + st_1->height());
    // A layout pass empties the bar until the next of_run; st_b lies at the same place and its
    // width is what of_run counts as full.
    st_f->setWidth(0);
    st_b->move(10, st_f->y());
    st_b->setWidth(dw_1->width());
    if (gb_2)
        gb_2->setY(st_f->y() + 86);
    const int row = (gb_2 ? gb_2->y() : st_f->y() + 86);
    for (rt::ui::Control* c : {static_cast<rt::ui::Control*>(ddlb_2), static_cast<rt::ui::Control*>(em_tick_no),
                               static_cast<rt::ui::Control*>(cb_check), static_cast<rt::ui::Control*>(cb_del),
                               static_cast<rt::ui::Control*>(cb_save)})
        c->setY(row + 45);
    if (st_4)
        st_4->setY(row + 55);
    if (st_5)
        st_5->setY(row + 55);
    if (st_t2)
        st_t2->setY(row + 55);
    em_tick_no_e->setY(em_tick_no->y());
    if (st_6)
        st_6->setY(em_tick_no->y() + 16);
    dw_3->move(10, row + 144 + 30);
    // The upper height cancels out: 180 + 16 + 86 + 174 + shared puts the bottom of dw_3 at h - 16
    // wherever the splitter stands. A change to one of these offsets therefore needs the same
    // change in kStockFormsReserve.
    dw_3->setSize(w - 20, shared - upper);
}

qint32 w_tkt_stock::st_1_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_1->qarn_splitbar::qarn_mouseup(flags, xpos, ypos);
    const int shared = workSpaceHeight() - kStockFormsReserve;
    // A work space with no room for the forms keeps the last share.
    if (shared > 0) {
        // Reverses ue_resize, which puts st_1 at dw_1's top plus its height: a splitter dropped at
        // 330 with dw_1 at 180 and 600 shared gives 150 / 600 = 0.25. The bounds catch a drop
        // outside the forms' space.
        const double ratio = double(st_1->y() - dw_1->y()) / double(shared);
        id_bl1 = rt::Decimal::fromDouble(qBound(0.0, ratio, 1.0));
    }
    ue_resize();
    return 0;
}

void w_tkt_stock::of_run(qint64 al_current, qint64 al_total)
{
    // A total of 0 would be a division by zero below. The products are formed in 64 bits before
    // dividing: 50 of 200 on a bar 800 wide gives 200, where dividing first would give 0.
    if (al_total == 0 || !st_f || !st_b)
        return;
    // The bar is resized only when its width changes (a long batch moves it
    // by a pixel every many rows).
    const int width = int(al_current * st_b->width() / al_total);
    if (width != st_f->width())
        st_f->setWidth(width);
    // Repaint only on a new whole percent at least 50 ms after the last
    // paint, and always when the bar is emptied or full.
    const int percent = int(al_current * 100 / al_total);
    const bool ends = al_current == 0 || al_current >= al_total;
    if (!ends && (percent == lastPercent_ || (lastPaint_.isValid() && lastPaint_.elapsed() < kStockBarPaintMs)))
        return;
    // Set only when a paint really happens. A new percent held back by the time limit thus still
    // counts as new, and a later row of the same percent can paint it.
    lastPercent_ = percent;
    lastPaint_.start();
    // repaint() draws at once; update() would wait for the event loop, which a running batch may
    // not get back to in time.
    if (QWidget* w = st_f->widget())
        w->repaint();
    if (QWidget* w = st_b->widget())
        w->repaint();
}

// Code lists and number edits ------------------------------------------------

qint32 w_tkt_stock::ddlb_1_selectionchanged(int index)
{
    irg_in.selectionChanged(index);
    return 0;
}

qint32 w_tkt_stock::ddlb_1_modified()
{
    irg_in.listModified();
    // Needs no null check: the event is bound only after initControls has found em_min.
    em_min->setFocus();
    return 0;
}

qint32 w_tkt_stock::em_min_qarn_editchanged()
{
    irg_in.numberEdited();
    return 0;
}

qint32 w_tkt_stock::em_min_modified()
{
    irg_in.startModified();
    return 0;
}

qint32 w_tkt_stock::em_max_qarn_editchanged()
{
    irg_in.numberEdited();
    return 0;
}

qint32 w_tkt_stock::em_max_modified()
{
    irg_in.endModified();
    return 0;
}

qint32 w_tkt_stock::ddlb_2_selectionchanged(int index)
{
    irg_lookup.selectionChanged(index);
    return 0;
}

qint32 w_tkt_stock::em_tick_no_qarn_editchanged()
{
    irg_lookup.numberEdited();
    return 0;
}

qint32 w_tkt_stock::em_tick_no_modified()
{
    irg_lookup.startModified();
    return 0;
}

// A blank end number means work on one ticket: the lookup is on, and saving too if dw_3 holds a
// row that may be changed. A number typed here turns both off and leaves only the range delete.
qint32 w_tkt_stock::em_tick_no_e_qarn_editchanged()
{
    const bool single = stockBlank(em_tick_no_e);
    cb_check->setEnabled(single);
    cb_save->setEnabled(single && of_is_dw_3_editable());
    cb_del->setEnabled(!single);
    return 0;
}

qint32 w_tkt_stock::em_tick_no_e_modified()
{
    const bool single = stockBlank(em_tick_no_e);
    cb_check->setEnabled(single);
    cb_save->setEnabled(single && of_is_dw_3_editable());
    // Unlike the edit handler, this one does not turn cb_del off for a blank end, so leaving the
    // field empty keeps the button as it was.
    if (!single)
        cb_del->setEnabled(true);
    return 0;
}
