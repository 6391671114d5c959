// The allocation dialog's passengers (dw_1), the chosen passenger's tickets
// (dw_2) and "<<---" (cb_add).
//
// - A new passenger takes the lowest number xh from 1 that no other
//   passenger holds (shown or filtered); a new ticket the lowest place
//   conj_id_sub from 0 that no ticket of the current passenger holds.
// - A typed name is compared in code, trimmed and upper-cased, with the
//   names the other passengers hold as they stand (shown rows first, then
//   filtered ones); a match asks "乘客姓名重复！..." under "错误信息" with
//   "否" preselected, and only "是" takes the name.
// - Deleting a passenger gives its numbers back to the pool ("未分配") and
//   numbers the others 1, 2, ... in row order, their tickets following them
//   to the new numbers.
// - dw_2 shows the current passenger's tickets (the linkage's filter); a
//   click on a row arms dragging, a double-click (Shift and Ctrl as the
//   row selection takes them) enables "--->>" while a row is selected.
// - "<<---" gives every number selected in dw_3 to the current passenger,
//   top down, skipping numbers a ticket row already holds; without a
//   current passenger it does nothing.
#include "sales/w_tkt_mulit_hd.h"
#include "sales/w_tkt_mulit_hd_values.h"

#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "runtime/dw/rowstore.h"
#include "runtime/ui/dragdrop.h"
#include "shell/orvex_globals.h"

#include <map>

namespace {

constexpr auto kMulitFilter = rt::dw::Buffer::Filter;

// Whether a row of the list, shown or filtered, other than the shown row
// `except` holds `value` in `column`.
bool mulitHolds(const u_dw* dw, const QString& column, qint32 value, long except = 0)
{
    for (long r = 1; r <= dw->rowCount(); ++r)
        if (r != except && mulit_hd::whole(dw->getItem(r, column)) == value)
            return true;
    for (long r = 1; r <= dw->filteredCount(); ++r)
        if (mulit_hd::whole(dw->getItem(r, column, kMulitFilter)) == value)
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up

void w_tkt_mulit_hd::dw_1_constructor()
{
    dw_1->of_settransobject(sqlca.data());
    dw_1->of_set_allowinsert(true);
    dw_1->of_set_allowupdate(false);
    dw_1->of_set_allowdelete(true);
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_dropdownsearchsvr(true);
    dw_1->of_set_filtersvr(false);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_sortsvr(true);
    dw_1->of_set_insertscrollto(true);
    dw_1->of_set_linkagesvr(true);
    if (!dw_1->inv_linkage)
        return;
    dw_1->inv_linkage->of_set_linkagestyle(1);
    dw_1->inv_linkage->of_set_setrowfocusindicator(false);
    dw_1->inv_linkage->of_linkto(dw_2, {QStringLiteral("xh")}, {QStringLiteral("xh")});
}

void w_tkt_mulit_hd::dw_2_constructor()
{
    dw_2->of_settransobject(sqlca.data());
    dw_2->of_set_allowinsert(true);
    dw_2->of_set_allowupdate(false);
    dw_2->of_set_allowdelete(true);
    dw_2->of_set_insertscrollto(true);
    dw_2->of_set_rowselectsvr(true, 2);
    dw_2->of_set_linkagesvr(true);
    dw_2->of_set_allowpopmenu(false);
    if (dw_2->inv_linkage)
        dw_2->inv_linkage->of_set_setrowfocusindicator(false);
}

void w_tkt_mulit_hd::cb_add_constructor() { cb_add->setEnabled(false); }

// ---------------------------------------------------------------------------
// Passengers

void w_tkt_mulit_hd::dw_1_qarn_after_insert(qint32 row)
{
    dw_1->qarn_after_insert(row);
    qint32 n = 1;
    while (mulitHolds(dw_1, QStringLiteral("xh"), n, row))
        ++n;
    dw_1->setItem(row, QStringLiteral("xh"), n);
}

void w_tkt_mulit_hd::dw_1_qarn_after_add(qint32 row)
{
    dw_1->qarn_after_add(row);
    dw_1->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}

qint32 w_tkt_mulit_hd::dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_1->qarn_after_itemchanged(row, dwo, data);
    if (!dwo || dwo->name() != QLatin1String("pass"))
        return 0;
    const QString name = rt::upper(rt::trim(data));
    if (name.isEmpty())
        return 0;
    // Compared as values: nothing typed becomes part of an expression.
    QString where;
    for (long r = 1; r <= dw_1->rowCount() && where.isEmpty(); ++r)
        if (r != row && mulit_hd::text(dw_1->getItem(r, QStringLiteral("pass"))) == name)
            where = QStringLiteral("第") + QString::number(r);
    for (long r = 1; r <= dw_1->filteredCount() && where.isEmpty(); ++r)
        if (mulit_hd::text(dw_1->getItem(r, QStringLiteral("pass"), kMulitFilter)) == name)
            where = QStringLiteral("过滤缓冲区第") + QString::number(r);
    if (where.isEmpty())
        return 0;
    const qint16 answer = dw_1->of_messagebox(QStringLiteral("错误信息"),
                                              QStringLiteral("乘客姓名重复！\r\n重复位置：") + where
                                                  + QStringLiteral("行，\r\n是否许可？"),
                                              rt::Icon::Question, rt::Button::YesNo, 2);
    return answer == 1 ? 0 : 1;
}

void w_tkt_mulit_hd::dw_1_qarn_after_delete(qint32 deletedrow)
{
    dw_1->qarn_after_delete(deletedrow);
    // The remaining passengers take 1, 2, ... in row order; a ticket follows
    // its holder to the new number. Passengers hidden by a filter keep
    // theirs. A ticket whose holder is gone was the deleted passenger's: its
    // number goes back to the pool.
    std::map<qint32, qint32> renumbered;
    for (long r = 1; r <= dw_1->filteredCount(); ++r)
        if (const auto xh = mulit_hd::whole(dw_1->getItem(r, QStringLiteral("xh"), kMulitFilter)))
            renumbered[*xh] = *xh;
    for (long r = 1; r <= dw_1->rowCount(); ++r) {
        if (const auto xh = mulit_hd::whole(dw_1->getItem(r, QStringLiteral("xh"))))
            renumbered[*xh] = qint32(r);
        dw_1->setItem(r, QStringLiteral("xh"), qint32(r));
    }
    dw_2->setRedraw(false);
    dw_3->setRedraw(false);
    dw_2->setFilter(QString());
    dw_2->filter();
    for (long t = dw_2->rowCount(); t >= 1; --t) {
        const auto xh = mulit_hd::whole(dw_2->getItem(t, QStringLiteral("xh")));
        const auto to = xh ? renumbered.find(*xh) : renumbered.end();
        if (to != renumbered.end()) {
            dw_2->setItem(t, QStringLiteral("xh"), to->second);
            continue;
        }
        const auto xhTkt = mulit_hd::whole(dw_2->getItem(t, QStringLiteral("xh_tkt")));
        dw_2->deleteRow(t);
        if (xhTkt && !of_is_held(*xhTkt))
            of_release_number(*xhTkt);
    }
    // dw_2 shows the current passenger's tickets again.
    const long current = dw_1->getRow();
    if (current >= 1 && dw_1->inv_linkage)
        dw_1->inv_linkage->qarn_rowfocuschanged(qint32(current));
    dw_2->setRedraw(true);
    dw_3->setRedraw(true);
}

// ---------------------------------------------------------------------------
// The passenger's tickets

void w_tkt_mulit_hd::dw_2_qarn_after_insert(qint32 row)
{
    dw_2->qarn_after_insert(row);
    const long p = dw_1->getRow();
    if (p < 1)
        return;  // no passenger: the place stays empty
    const auto xh = mulit_hd::whole(dw_1->getItem(p, QStringLiteral("xh")));
    if (!xh)
        return;
    const auto taken = [&](qint32 k) {
        for (long r = 1; r <= dw_2->rowCount(); ++r)
            if (mulit_hd::whole(dw_2->getItem(r, QStringLiteral("xh"))) == xh
                && mulit_hd::whole(dw_2->getItem(r, QStringLiteral("conj_id_sub"))) == k)
                return true;
        for (long r = 1; r <= dw_2->filteredCount(); ++r)
            if (mulit_hd::whole(dw_2->getItem(r, QStringLiteral("xh"), kMulitFilter)) == xh
                && mulit_hd::whole(dw_2->getItem(r, QStringLiteral("conj_id_sub"), kMulitFilter)) == k)
                return true;
        return false;
    };
    qint32 k = 0;
    while (taken(k))
        ++k;
    dw_2->setItem(row, QStringLiteral("conj_id_sub"), k);
}

void w_tkt_mulit_hd::dw_2_qarn_after_add(qint32 row)
{
    dw_2->qarn_after_add(row);
    dw_2->triggerEvent(QStringLiteral("qarn_after_insert"), {row});
}

qint32 w_tkt_mulit_hd::dw_2_clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    dw_2->u_dw::clicked(xpos, ypos, row, dwo);
    if (row >= 1) {
        dw_2->scrollToRow(row);
        ib_allowdrag = true;
    } else {
        ib_allowdrag = false;
    }
    return 0;
}

qint32 w_tkt_mulit_hd::dw_2_doubleclicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    dw_2->u_dw::doubleclicked(xpos, ypos, row, dwo);
    cb_del->setEnabled(dw_2->getSelectedRow(0) > 0);
    return 0;
}

qint32 w_tkt_mulit_hd::dw_2_qarn_mousemove(quint32 flags, int, int)
{
    if (flags == 1 && ib_allowdrag) {
        dw_2->setDragIcon(QString::fromLatin1(kDragIcon));
        dw_2->drag(rt::ui::DragMode::Begin);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// "<<---"

bool w_tkt_mulit_hd::of_is_held(qint32 al_xh_tkt) const
{
    return mulitHolds(dw_2, QStringLiteral("xh_tkt"), al_xh_tkt);
}

void w_tkt_mulit_hd::of_release_number(qint32 al_xh_tkt)
{
    const auto release = [&](long r) {
        dw_3->setItem(r, QStringLiteral("if_fp"), QStringLiteral("N"));
        dw_3->setItem(r, QStringLiteral("conj_id_sub"), 0);
    };
    for (long r = 1; r <= dw_3->rowCount(); ++r)
        if (mulit_hd::whole(dw_3->getItem(r, QStringLiteral("xh_tkt"))) == al_xh_tkt)
            release(r);
    // A row the operator's filter hides is brought out, marked and filtered
    // again.
    for (long r = dw_3->filteredCount(); r >= 1; --r) {
        if (mulit_hd::whole(dw_3->getItem(r, QStringLiteral("xh_tkt"), kMulitFilter)) != al_xh_tkt)
            continue;
        const long at = dw_3->rowCount() + 1;
        if (dw_3->rowsMove(r, r, kMulitFilter, dw_3->dataStore(), at, rt::dw::Buffer::Primary) != 1)
            continue;
        release(at);
        dw_3->filter();
    }
}

void w_tkt_mulit_hd::cb_add_clicked()
{
    dw_2->setRedraw(false);
    dw_3->setRedraw(false);
    const long p = dw_1->getRow();
    const auto xh = p >= 1 ? mulit_hd::whole(dw_1->getItem(p, QStringLiteral("xh"))) : std::nullopt;
    if (xh) {
        for (long r = dw_3->getSelectedRow(0); r > 0; r = dw_3->getSelectedRow(0)) {
            const auto xhTkt = mulit_hd::whole(dw_3->getItem(r, QStringLiteral("xh_tkt")));
            const bool free = xhTkt && !of_is_held(*xhTkt)
                              && mulit_hd::text(dw_3->getItem(r, QStringLiteral("if_fp"))) != QLatin1String("Y");
            if (free) {
                dw_2->qarn_add();
                const long t = dw_2->getRow();
                dw_2->setItem(t, QStringLiteral("xh"), *xh);
                dw_2->setItem(t, QStringLiteral("air_code3"), dw_3->getItem(r, QStringLiteral("air_code3")));
                dw_2->setItem(t, QStringLiteral("tkt_no"), dw_3->getItem(r, QStringLiteral("tkt_no")));
                dw_2->setItem(t, QStringLiteral("if_fp"), QStringLiteral("Y"));
                dw_2->setItem(t, QStringLiteral("xh_tkt"), *xhTkt);
                dw_3->setItem(r, QStringLiteral("conj_id_sub"), dw_2->getItem(t, QStringLiteral("conj_id_sub")));
                dw_3->setItem(r, QStringLiteral("if_fp"), QStringLiteral("Y"));
            }
            dw_3->selectRow(r, false);
        }
        dw_2->setSort(QStringLiteral("conj_id_sub A"));
        dw_2->sort();
    }
    dw_2->setRedraw(true);
    dw_3->setRedraw(true);
    if (xh)
        cb_add->setEnabled(false);
}
