/*
 * Sets up and lays out a sheet with two lists side by side above a third, parted by a vertical and
 * a horizontal bar. The constructor finds and wires the controls through findControls, and open
 * binds the visible lists to the database and prepares a store for the status log. The layout
 * rests on two shares, id_bl1 for the height and id_bl_v for the width: ue_resize turns them into
 * positions, and the mouse-up handlers of the bars turn a dropped position back into a share and
 * lay out again. A null dw_1 marks a layout that failed to load, and open, ue_split_h and
 * ue_resize then stop early.
 */
#include "stock/w_tkt_out.h"

#include "framework/controls/qarn_editcolumn.h"
#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/units.h"
#include "shell/orvex_globals.h"

#include <cmath>

RT_REGISTER_CLASS(w_tkt_out)

namespace {

// The height the upper lists and the return list share: the work space less
// the top band, the splitter and the return band.
constexpr int kOutListsReserve = 472;
// Also the zero point from which st_1_qarn_mouseup measures the bar, so both directions of the
// calculation must use it.
constexpr int kOutListsTop = 410;
constexpr int kOutBar = 16;  // a splitter's thickness

// A span of 1000 with a share of 0.4 gives 400. A negative span counts as 0 and a share outside 0
// to 1 is cut to that range, so the result stays between 0 and the span.
int outShare(int span, const rt::Decimal& share)
{
    return int(std::lround(qMax(0, span) * qBound(0.0, share.toDouble(), 1.0)));
}

// Places a control at (x, y) reaching the units (right, bottom): its size is
// the one whose pixels end where the neighbour's begin, so neighbours meet
// on screen without overlapping.
void outPlace(rt::ui::Visual* control, int x, int y, int right, int bottom)
{
    control->move(x, y);
    // Both edges are converted to pixels before they are subtracted; converting right - x in one
    // go could round differently and leave a gap or an overlap of a pixel. An edge that lies
    // before x or y gives size 0.
    control->setSize(qMax(0, rt::pixelsToUnitsX(rt::unitsToPixelsX(right) - rt::unitsToPixelsX(x))),
                     qMax(0, rt::pixelsToUnitsY(rt::unitsToPixelsY(bottom) - rt::unitsToPixelsY(y))));
}

}  // namespace

w_tkt_out::w_tkt_out(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_tkt_out")) != 1)
        return;  // reported as a system error; the sheet opens empty
    findControls();
}

// fillList and open create these stores without giving them a parent, so the sheet has to destroy
// them itself. A store that was never created is skipped.
w_tkt_out::~w_tkt_out()
{
    for (QPointer<n_ds>* store : {&ids_dept, &ids_emp, &ids_tkt_status_log, &ids_co_no_th})
        if (*store)
            rt::destroy(store->data());
}

void w_tkt_out::findControls()
{
    st_3 = control<u_st>(QStringLiteral("st_3"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    st_2 = control<u_st>(QStringLiteral("st_2"));
    gb_4 = control<rt::ui::GroupBox>(QStringLiteral("gb_4"));
    gb_3 = control<rt::ui::GroupBox>(QStringLiteral("gb_3"));
    gb_1 = control<u_gb>(QStringLiteral("gb_1"));
    cb_1 = control<u_cb>(QStringLiteral("cb_1"));
    em_min = control<u_em>(QStringLiteral("em_min"));
    em_max = control<u_em>(QStringLiteral("em_max"));
    ddlb_1 = control<u_ddlb>(QStringLiteral("ddlb_1"));
    dw_3 = control<u_dw>(QStringLiteral("dw_3"));
    cb_check = control<u_cb>(QStringLiteral("cb_check"));
    st_4 = control<u_st>(QStringLiteral("st_4"));
    ddlb_2 = control<u_ddlb>(QStringLiteral("ddlb_2"));
    st_5 = control<u_st>(QStringLiteral("st_5"));
    em_tick_no_s = control<u_em>(QStringLiteral("em_tick_no_s"));
    st_1 = control<u_horz>(QStringLiteral("st_1"));
    st_7 = control<u_st>(QStringLiteral("st_7"));
    cb_del = control<u_cb>(QStringLiteral("cb_del"));
    st_text3 = control<rt::ui::StaticText>(QStringLiteral("st_text3"));
    cb_2 = control<u_cb>(QStringLiteral("cb_2"));
    ddlb_3 = control<u_ddlb>(QStringLiteral("ddlb_3"));
    st_6 = control<rt::ui::StaticText>(QStringLiteral("st_6"));
    em_tick_no_e = control<u_em>(QStringLiteral("em_tick_no_e"));
    st_9 = control<u_st>(QStringLiteral("st_9"));
    st_8 = control<rt::ui::StaticText>(QStringLiteral("st_8"));
    ddlb_4 = control<u_ddlb>(QStringLiteral("ddlb_4"));
    ddlb_5 = control<u_ddlb>(QStringLiteral("ddlb_5"));
    st_10 = control<rt::ui::StaticText>(QStringLiteral("st_10"));
    cb_3 = control<u_cb>(QStringLiteral("cb_3"));
    cb_cono = control<u_cb>(QStringLiteral("cb_cono"));
    dw_2 = control<u_dw>(QStringLiteral("dw_2"));
    st_vert = control<u_vert>(QStringLiteral("st_vert"));
    gb_2 = control<rt::ui::GroupBox>(QStringLiteral("gb_2"));
    dw_take_update = control<u_dw>(QStringLiteral("dw_take_update"));
    dw_take_back_update = control<u_dw>(QStringLiteral("dw_take_back_update"));
    sle_1 = control<u_sle>(QStringLiteral("sle_1"));
    st_cmt_b = control<rt::ui::StaticText>(QStringLiteral("st_cmt_b"));
    mle_cmt_f = control<u_mle>(QStringLiteral("mle_cmt_f"));
    st_11 = control<rt::ui::StaticText>(QStringLiteral("st_11"));
    // Lists the controls used without a test later on. The labels st_4, st_5, st_9 and st_11 are
    // not required, so each place that uses one checks it for null.
    if (!dw_1 || !dw_2 || !dw_3 || !dw_take_update || !dw_take_back_update || !ddlb_1 || !ddlb_2 || !ddlb_3 || !ddlb_4
        || !ddlb_5 || !em_min || !em_max || !em_tick_no_s || !em_tick_no_e || !cb_1 || !cb_2 || !cb_3 || !cb_check
        || !cb_del || !cb_cono || !st_1 || !st_vert || !gb_1 || !gb_2 || !mle_cmt_f || !sle_1 || !st_text3
        || !st_cmt_b) {
        dw_1 = nullptr;  // open and the layout do nothing on a damaged layout
        return;
    }

    // The lists: rows may be taken out, filtered and sorted, never saved.
    dw_1->of_set_allowinsert(false);
    dw_1->of_set_allowupdate(false);
    setUpList(dw_1, true);
    setUpList(dw_3, true);
    setUpList(dw_2, true);
    // The twins: bound as they are created.
    for (u_dw* twin : {dw_take_update, dw_take_back_update}) {
        twin->of_settransobject(sqlca.data());
        twin->of_set_allowinsert(true);
        twin->of_set_allowupdate(true);
        twin->of_set_allowdelete(true);
        // The argument overwrites the delete permission set just above, so the two must agree.
        setUpList(twin, true);
    }
    // The remarks take what the twins' column holds, named by their labels.
    qarn_fit_edit_to_column(*mle_cmt_f, *dw_take_update->dataStore(), QStringLiteral("tkt_live_cmt"),
                            st_11 ? st_11->text() : QString());
    // Each remark field is fitted to its own twin: mle_cmt_f to dw_take_update, sle_1 to
    // dw_take_back_update. The column name is the same in both.
    qarn_fit_edit_to_column(*sle_1, *dw_take_back_update->dataStore(), QStringLiteral("tkt_live_cmt"),
                            st_cmt_b ? st_cmt_b->text() : QString());

    fillList(ddlb_3, ids_dept, QStringLiteral("dw_partment_for_ds"));
    fillList(ddlb_4, ids_emp, QStringLiteral("dw_employee_for_ds"));
    fillList(ddlb_5, ids_co_no_th, QStringLiteral("dw_co_no_th_for_ddlb"));

    // Both bars are bound to the mouse-up event, so the lists are laid out again when a bar is
    // released and not while it moves.
    rt::bindEvent(st_1, QStringLiteral("qarn_mouseup"), this, &w_tkt_out::st_1_qarn_mouseup);
    rt::bindEvent(st_vert, QStringLiteral("qarn_mouseup"), this, &w_tkt_out::st_vert_qarn_mouseup);
    rt::bindEvent(cb_1, QStringLiteral("clicked"), this, &w_tkt_out::cb_1_clicked);
    rt::bindEvent(cb_check, QStringLiteral("clicked"), this, &w_tkt_out::cb_check_clicked);
    rt::bindEvent(dw_3, QStringLiteral("retrieveend"), this, &w_tkt_out::dw_3_retrieveend);
    rt::bindEvent(ddlb_3, QStringLiteral("selectionchanged"), this, &w_tkt_out::ddlb_3_selectionchanged);
    rt::bindEvent(ddlb_4, QStringLiteral("selectionchanged"), this, &w_tkt_out::ddlb_4_selectionchanged);
    rt::bindEvent(ddlb_5, QStringLiteral("selectionchanged"), this, &w_tkt_out::ddlb_5_selectionchanged);
    rt::bindEvent(cb_2, QStringLiteral("clicked"), this, &w_tkt_out::cb_2_clicked);
    rt::bindEvent(cb_del, QStringLiteral("clicked"), this, &w_tkt_out::cb_del_clicked);
    rt::bindEvent(cb_3, QStringLiteral("clicked"), this, &w_tkt_out::cb_3_clicked);
    rt::bindEvent(cb_cono, QStringLiteral("clicked"), this, &w_tkt_out::cb_cono_clicked);
    bindRangeInput();
}

void w_tkt_out::setUpList(u_dw* dw, bool allowDelete)
{
    dw->of_set_filtersvr(true);
    dw->of_set_printpreviewsvr(true);
    dw->of_set_printsvr(true);
    dw->of_set_sortsvr(true);
    dw->of_set_allowdelete(allowDelete);
    dw->of_set_colselectsvr(true);
}

// The store comes in by reference, so the new object lands in the sheet's own member, where the
// destructor finds it. If it cannot be created, the list is left without an insert service.
void w_tkt_out::fillList(u_ddlb* list, QPointer<n_ds>& store, const QString& dataObject)
{
    store = rt::create<n_ds>();
    if (!store)
        return;
    store->setDataObject(dataObject);
    store->of_settransobject(sqlca.data());
    store->of_retrieve();
    list->of_set_searchsvr(true);
    list->of_set_datastoreinsertsvr(true);
    list->of_init_datastoreinsertsvr(store, QStringLiteral("view"));
}

// Looks the value up by the list's current index, not by its text. Without a list or its insert
// service the result is a default value, so callers must be ready for one.
rt::Value w_tkt_out::listValue(u_ddlb* list, const QString& column)
{
    if (!list || !list->inv_datastoreinsert)
        return rt::Value();
    return list->inv_datastoreinsert->of_get_dsanyvalue(column, list->of_get_currentindex());
}

qint32 w_tkt_out::open()
{
    w_main::open();
    if (!dw_1)
        return 0;
    // The two twins are left out here because findControls has already bound them.
    dw_1->of_settransobject(sqlca.data());
    dw_2->of_settransobject(sqlca.data());
    dw_3->of_settransobject(sqlca.data());
    // The twins stay hidden, and ue_resize gives them no place.
    dw_take_update->setVisible(false);
    dw_take_back_update->setVisible(false);
    dw_2->modify(QStringLiteral("DataWindow.ReadOnly=Yes"));
    ue_split_h();
    // The store gets its object and transaction but is not retrieved here, so it holds no rows
    // when open returns.
    ids_tkt_status_log = rt::create<n_ds>();
    if (ids_tkt_status_log) {
        ids_tkt_status_log->setDataObject(QStringLiteral("dw_tkt_id_for_status_log"));
        ids_tkt_status_log->of_settransobject(sqlca.data());
    }
    return 0;
}

// Reads where column tkt_i_d begins and splits the list there, so that the columns to its left can
// stay in view while the rest scrolls. An x of 500 gives the text
// "DataWindow.HorizontalScrollSplit=500".
void w_tkt_out::ue_split_h()
{
    if (!dw_1)
        return;
    for (u_dw* dw : {dw_1, dw_2}) {
        const QString x = dw->describe(QStringLiteral("tkt_i_d.x"));
        dw->modify(QStringLiteral("DataWindow.HorizontalScrollSplit=") + x);
    }
}

qint32 w_tkt_out::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    ue_resize();
    return 0;
}

// Works from top to bottom, each band taking its place from the one above, so the order of the
// steps matters. The shares are read but not changed, which lets a window that shrinks and grows
// again return to the same proportions.
void w_tkt_out::ue_resize()
{
    if (!dw_1)
        return;
    const int w = workSpaceWidth();
    const int h = workSpaceHeight();
    // Issue remark: from the top band to the right border.
    mle_cmt_f->setX(gb_1->x() + gb_1->width() + 10);
    mle_cmt_f->setWidth(qMax(0, w - gb_1->width() - 20));
    if (st_11)
        st_11->setX(mle_cmt_f->x());

    // The upper lists and the vertical splitter between them.
    const int listsWidth = qMax(0, w - 20 - kOutBar);
    // With a work space 3000 wide and 2000 high and both shares at 0.5, the height to share is
    // 1528, upper is 764 and bottom is 1174; listsWidth is 2964, so the vertical bar starts at
    // 1492 and dw_2 at 1508.
    const int upper = outShare(h - kOutListsReserve, id_bl1);
    const int bottom = kOutListsTop + upper;
    const int split = 10 + outShare(listsWidth, id_bl_v);
    outPlace(dw_1, 10, kOutListsTop, split, bottom);
    outPlace(st_vert, split, kOutListsTop, split + kOutBar, bottom);
    // Keeps 800 units for each list, or half of the width when there is less. At width 3000 the
    // bar may move from 810 to 2174; at width 1000 both limits are 492 and the bar cannot move.
    st_vert->of_set_limit(10 + qMin(800, listsWidth / 2), qMax(10, w - 10 - kOutBar - qMin(800, listsWidth / 2)));
    outPlace(dw_2, split + kOutBar, kOutListsTop, qMax(split + kOutBar, w - 10), bottom);

    // The horizontal splitter, the return heading and the return row.
    outPlace(st_1, 10, bottom, qMax(10, w - 10), bottom + kOutBar);
    // At height 2000 the limits are 810 and 1500: the upper lists keep at least 400 units, and 500
    // remain below the bar. In a low window the first limit shrinks to half of the height there is
    // to share.
    st_1->of_set_limit(kOutListsTop + qMin(400, qMax(0, h - kOutListsReserve) / 2), qMax(kOutListsTop, h - 500));
    const int heading = bottom + kOutBar + 2;
    st_text3->move(30, heading);
    st_cmt_b->move(st_text3->x() + st_text3->width() + 30, heading);
    sle_1->move(st_cmt_b->x() + st_cmt_b->width(), heading);
    // The remark field takes what is left of the line, but at most 1800 units, and 0 when the
    // window ends before it.
    sle_1->setWidth(qBound(0, w - 10 - sle_1->x(), 1800));
    gb_2->setY(bottom + 86);
    const int row = gb_2->y();
    for (rt::ui::Control* c : {static_cast<rt::ui::Control*>(st_4), static_cast<rt::ui::Control*>(st_5)})
        if (c)
            c->setY(row + 55);
    // The casts bring the different control types to one base type, which the braced list needs.
    // These sit 10 units higher than the labels set above.
    for (rt::ui::Control* c : {static_cast<rt::ui::Control*>(ddlb_2), static_cast<rt::ui::Control*>(em_tick_no_s),
                               static_cast<rt::ui::Control*>(em_tick_no_e), static_cast<rt::ui::Control*>(cb_check),
                               static_cast<rt::ui::Control*>(cb_del)})
        c->setY(row + 45);
    if (st_9)
        st_9->setY(em_tick_no_s->y() + 15);

    // The return list to the bottom.
    const int top3 = gb_2->y() + gb_2->height() + 25;
    // When the return row already reaches past the lower border, the list keeps its top and gets
    // height 0.
    outPlace(dw_3, 10, top3, qMax(10, w - 10), qMax(top3, h));
}

qint32 w_tkt_out::st_1_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    // The bar's own handling runs first, so that the y read below is the place where the bar has
    // come to rest.
    st_1->qarn_splitbar::qarn_mouseup(flags, xpos, ypos);
    // The reverse of the sum in ue_resize: at height 2000 a bar dropped at 1174 gives (1174 - 410)
    // / 1528 = 0.5.
    const int span = workSpaceHeight() - kOutListsReserve;
    if (span > 0)  // no room for the lists: the share stays
        id_bl1 = rt::Decimal::fromDouble(qBound(0.0, double(st_1->y() - kOutListsTop) / double(span), 1.0));
    // Runs even when the share did not change, which puts the bar back where the layout wants it.
    ue_resize();
    return 0;
}

qint32 w_tkt_out::st_vert_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_vert->qarn_splitbar::qarn_mouseup(flags, xpos, ypos);
    // The same width that ue_resize divides between the lists: at 3000 it is 2964, and a bar
    // dropped at 1492 gives 1482 / 2964 = 0.5. If nothing is left to divide, the old share is kept
    // and a division by zero avoided.
    const int span = workSpaceWidth() - 20 - kOutBar;
    if (span > 0)
        id_bl_v = rt::Decimal::fromDouble(qBound(0.0, double(st_vert->x() - 10) / double(span), 1.0));
    ue_resize();
    return 0;
}
