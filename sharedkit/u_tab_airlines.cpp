/*
 * Keeps a list of airlines and the list of their offices in step while both are edited. Moving
 * through dw_1 filters dw_2, and deleting an airline relies on that filter to find its offices. A
 * typed airline code is first checked against the other rows; carryOffices then moves the offices
 * to it and posts a refresh, which runs once the code is stored. A new office copies the current
 * airline's code and takes the lowest free number. The constructor needs both lists before it
 * binds events and links them.
 */
#include "sharedkit/u_tab_airlines.h"

#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "sharedkit/tabpages.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "runtime/dw/literal.h"
#include "runtime/events.h"

#include <set>
#include <vector>

namespace {

const QString kAirlineCodeColumn = QStringLiteral("air_code2");
const QString kOfficeCodeColumn = QStringLiteral("office_code");
const QString kOfficeNumberColumn = QStringLiteral("office_id");

// An airline code as the lists compare it: null and "" are one.
QString airlineCodeOf(const rt::Value& v) { return v.isNull() ? QString() : v.toString(); }

// The office numbers that offices of the airline `code` hold, in view and
// behind the filter.
std::set<qint32> airlineOfficeNumbers(const u_dw* dw, const QString& code)
{
    std::set<qint32> taken;
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        const long rows = b == rt::dw::Buffer::Primary ? dw->rowCount() : dw->filteredCount();
        for (long r = 1; r <= rows; ++r) {
            const rt::Value n = dw->getItem(r, kOfficeNumberColumn, b);
            if (!n.isNull() && airlineCodeOf(dw->getItem(r, kAirlineCodeColumn, b)) == code)
                taken.insert(n.toLong());
        }
    }
    return taken;
}

// Counts up from 1 to the first gap: {1, 2, 4} gives 3, an empty set gives 1.
qint32 lowestFreeOfficeNumber(const std::set<qint32>& taken)
{
    qint32 n = 1;
    while (taken.count(n))
        ++n;
    return n;
}

}  // namespace

u_tab_airlines::u_tab_airlines(QObject* parent) : u_tab(parent)
{
    // The chain stops at the first failure: the inherited page must exist before its controls are
    // created, and the tab's own layout comes last.
    if (!tabpage_1 || tabpage_1->createControls(QStringLiteral("u_tab_airlines_tabpage_1")) != 1
        || createControls(QStringLiteral("u_tab_airlines")) != 1)
        return;  // reported as a system error; the sheet then shows empty pages
    tabpage_2 = control<rt::ui::TabPage>(QStringLiteral("tabpage_2"));
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    dw_2 = control<u_dw>(QStringLiteral("dw_2"));
    if (!tabpage_2 || !dw_1 || !dw_2)
        return;
    rt::bindEvent(tabpage_1, QStringLiteral("qarn_resize"), this, &u_tab_airlines::tabpage_1_qarn_resize);
    rt::bindEvent(tabpage_2, QStringLiteral("resize"), this, &u_tab_airlines::tabpage_2_resize);
    rt::bindEvent(dw_1, QStringLiteral("qarn_before_delete"), this, &u_tab_airlines::dw_1_qarn_before_delete);
    rt::bindEvent(dw_1, QStringLiteral("qarn_after_itemchanged"), this, &u_tab_airlines::dw_1_qarn_after_itemchanged);
    rt::bindEvent(dw_2, QStringLiteral("qarn_before_insert"), this, &u_tab_airlines::dw_2_qarn_before_insert);
    rt::bindEvent(dw_2, QStringLiteral("qarn_before_add"), this, &u_tab_airlines::dw_2_qarn_before_add);
    rt::bindEvent(dw_2, QStringLiteral("qarn_after_insert"), this, &u_tab_airlines::dw_2_qarn_after_insert);
    rt::bindEvent(dw_2, QStringLiteral("qarn_after_add"), this, &u_tab_airlines::dw_2_qarn_after_add);
    // Both lists exist before either is set up: dw_1 links dw_2.
    dw_2_constructor();
    dw_1_constructor();
}

// The base decides first, and its refusal leaves the list unasked. Index 1 is the airline page and
// 2 the office page; for another old index no list is passed.
qint32 u_tab_airlines::selectionchanging(int oldindex, int newindex)
{
    if (u_tab::selectionchanging(oldindex, newindex) == 1)
        return 1;
    return sk_refuses_leaving(oldindex == 1 ? dw_1 : (oldindex == 2 ? dw_2 : nullptr)) ? 1 : 0;
}

qint32 u_tab_airlines::tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight)
{
    tabpage_1->qarn_resize(sizetype, newwidth, newheight);
    sk_fill_page(dw_1, newwidth, newheight);
    return 0;
}

qint32 u_tab_airlines::tabpage_2_resize(quint32, int newwidth, int newheight)
{
    sk_fill_page(dw_2, newwidth, newheight);
    return 0;
}

void u_tab_airlines::dw_1_constructor()
{
    sk_set_edit_services(dw_1);
    dw_1->of_set_linkagesvr(true);
    dw_1->of_set_insertscrollto(true);
    dw_1->of_set_allowsaveas(false);
    if (n_cst_dwsvr_linkage* link = dw_1->inv_linkage) {
        link->of_set_linkagestyle(n_cst_dwsvr_linkage::filter);
        // The offices the row holds: those under its office code.
        link->of_linkto(dw_2, {kOfficeCodeColumn}, {kAirlineCodeColumn});
        link->of_set_updateorder({dw_1, dw_2});
    }
}

void u_tab_airlines::dw_2_constructor()
{
    sk_set_edit_services(dw_2, false);
    dw_2->of_set_linkagesvr(true);
    dw_2->of_set_insertscrollto(true);
    if (n_cst_dwsvr_linkage* link = dw_2->inv_linkage) {
        link->of_set_setrowfocusindicator(false);
        link->of_set_updateorder({dw_1, dw_2});
    }
    // Bars typing only: dw_2_qarn_after_insert and carryOffices still write the code with setItem.
    dw_2->modify(QStringLiteral("air_code2.protect=1"));
}

// Runs dw_1's rowfocuschanged again for the row it is already on, which makes the linkage filter
// dw_2 anew. carryOffices posts this event, so the list is checked for validity when it finally
// runs.
void u_tab_airlines::ue_refresh_offices()
{
    if (rt::isValid(dw_1) && dw_1->of_is_linkagesvr())
        rt::trigger<qint32>(dw_1, QStringLiteral("rowfocuschanged"), qint32(dw_1->getRow()));
}

qint16 u_tab_airlines::dw_1_qarn_before_delete()
{
    // The offices in view must be the current airline's, whatever moved the
    // rows since the linkage last filtered.
    ue_refresh_offices();
    if (dw_2->rowCount() == 0)
        return 1;
    if (dw_1->of_messagebox(QStringLiteral("提示信息"),
                            QStringLiteral("删除航空公司将同时删除该航空公司的所有办事处信息！\r\n是否确定删除？"),
                            rt::Icon::Question, rt::Button::OKCancel, 2)
        == 2)
        return -1;
    // The rows below move up after each deletion, so row 1 is deleted until none is left; a rising
    // row number would skip every second office.
    while (dw_2->rowCount() > 0) {
        if (dw_2->deleteRow(1) != 1)
            return -1;
    }
    return 2;
}

// Answers 1 to refuse the typed code and 0 to accept it. The offices are touched last, by
// carryOffices, so a refused code leaves them as they were.
qint32 u_tab_airlines::dw_1_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_1->qarn_after_itemchanged(row, dwo, data);
    if (!dwo || dwo->name().compare(kAirlineCodeColumn, Qt::CaseInsensitive) != 0)
        return 0;
    if (data.isEmpty())
        return 0;  // an emptied code carries nothing: the offices wait under the row's earlier code
    const QString expression = kAirlineCodeColumn + QLatin1Char('=') + rt::dw::quotedLiteral(data, u'"');
    const long rows = dw_1->rowCount();
    // The search gives the first match only. With row 3 of 5 edited, a match at 1 is a duplicate
    // at once, while a match at 3 is the row itself and rows 4 to 5 are searched next. On the last
    // row nothing follows, so the answer is 0.
    qint32 found = dw_1->of_find(expression, 1, rows);
    if (found == row)  // the row still holds its own code
        found = row < rows ? qint32(dw_1->find(expression, row + 1, rows)) : 0;
    if (found != 0) {
        dw_1->of_messagebox(QStringLiteral("错误信息"),
                            QStringLiteral("航空公司二字码不能重复！\r\n重复位置：第%1行").arg(found));
        return 1;
    }
    const long filtered = dw_1->filteredCount();
    if (filtered > 0) {
        found = dw_1->of_find(expression, 1, filtered, int(rt::dw::Buffer::Filter));
        if (found != 0) {
            dw_1->of_messagebox(QStringLiteral("错误信息"),
                                QStringLiteral("航空公司二字码不能重复！\r\n重复位置：过滤缓冲区第%1行").arg(found));
            dw_1->setItem(row, kAirlineCodeColumn, rt::Value::null(rt::Type::String));
            return 1;
        }
    }
    // An airline whose code was emptied still holds its offices under its
    // earlier code: that code stays its own.
    for (const rt::dw::Buffer b : {rt::dw::Buffer::Primary, rt::dw::Buffer::Filter}) {
        const long count = b == rt::dw::Buffer::Primary ? rows : filtered;
        for (long r = 1; r <= count; ++r) {
            // A row may match its own office code when a code was emptied and is typed again. Both
            // buffers number their rows from 1, so the row is skipped in the primary buffer only.
            if ((b == rt::dw::Buffer::Primary && r == row)
                || airlineCodeOf(dw_1->getItem(r, kOfficeCodeColumn, b)) != data)
                continue;
            dw_1->of_messagebox(QStringLiteral("错误信息"),
                                QStringLiteral("航空公司二字码不能重复！\r\n%1第%2行的航空公司的办事处仍用此二字码")
                                    .arg(b == rt::dw::Buffer::Filter ? QStringLiteral("过滤缓冲区") : QString())
                                    .arg(r));
            return 1;
        }
    }
    carryOffices(row, data);
    return 0;
}

void u_tab_airlines::carryOffices(long row, const QString& to)
{
    // Read before it is overwritten below, because it tells which offices to carry. When both
    // codes are equal the offices already stand under the right one.
    const QString from = airlineCodeOf(dw_1->getItem(row, kOfficeCodeColumn));
    if (from == to)
        return;
    dw_1->setItem(row, kOfficeCodeColumn, rt::Value(to));
    // Its offices in view once the new code is stored (after this check).
    postEvent(QStringLiteral("ue_refresh_offices"));
    if (from.isEmpty())
        return;  // a new airline has no offices to carry yet
    // Every office into view: the airline's may lie behind the filter.
    dw_2->setFilter(QString());
    dw_2->filter();
    // Carried offices keep their numbers where the new code's offices leave
    // them free; the others take the lowest numbers left.
    std::set<qint32> taken = airlineOfficeNumbers(dw_2, to);
    // Rows are collected before any is changed. Nothing sorts or filters dw_2 again within this
    // method, so the row numbers stay valid.
    std::vector<long> carried, renumbered;
    for (long r = 1; r <= dw_2->rowCount(); ++r) {
        if (airlineCodeOf(dw_2->getItem(r, kAirlineCodeColumn)) == from)
            carried.push_back(r);
    }
    std::set<qint32> kept;
    // Example: the new code has offices 1 and 2, and the carried ones hold 2, 3 and null. 3 is
    // kept; 2 is taken and null is no number, so these two get 4 and 5. Of two carried offices
    // with one number the first keeps it.
    for (const long r : carried) {
        const rt::Value n = dw_2->getItem(r, kOfficeNumberColumn);
        if (n.isNull() || n.toLong() < 1 || taken.count(n.toLong()) || kept.count(n.toLong()))
            renumbered.push_back(r);
        else
            kept.insert(n.toLong());
    }
    // Kept numbers join the set before any is drawn, otherwise a renumbered office could get the
    // number of a kept one.
    taken.insert(kept.begin(), kept.end());
    const rt::Value code(to);
    for (const long r : carried)
        dw_2->setItem(r, kAirlineCodeColumn, code);
    for (const long r : renumbered) {
        const qint32 number = lowestFreeOfficeNumber(taken);
        dw_2->setItem(r, kOfficeNumberColumn, rt::Value(number));
        taken.insert(number);
    }
}

qint16 u_tab_airlines::dw_2_qarn_before_insert()
{
    dw_2->qarn_before_insert();
    const long airline = dw_1->getRow();
    if (airline < 1)
        return -1;
    if (airlineCodeOf(dw_1->getItem(airline, kAirlineCodeColumn)).isEmpty()) {
        dw_2->of_messagebox(QStringLiteral("提示信息"),
                            QStringLiteral("城市信息中必须先录入航空公司二字码和所属国家！！"));
        return -1;
    }
    return 1;
}

qint16 u_tab_airlines::dw_2_qarn_before_add() { return dw_2_qarn_before_insert(); }

void u_tab_airlines::dw_2_qarn_after_insert(qint32 row)
{
    dw_2->qarn_after_insert(row);
    const long airline = dw_1->getRow();
    if (airline < 1)
        return;
    const rt::Value code = dw_1->getItem(airline, kAirlineCodeColumn);
    dw_2->setItem(row, kAirlineCodeColumn, code);
    // The search for a free number also reads the offices behind the filter, so it does not depend
    // on which airline dw_2 currently shows.
    dw_2->setItem(row, kOfficeNumberColumn,
                  rt::Value(lowestFreeOfficeNumber(airlineOfficeNumbers(dw_2, airlineCodeOf(code)))));
}

void u_tab_airlines::dw_2_qarn_after_add(qint32 row) { dw_2_qarn_after_insert(row); }

RT_REGISTER_CLASS(u_tab_airlines)
