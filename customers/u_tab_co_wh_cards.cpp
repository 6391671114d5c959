// The card page (tabpage_2) of the customer tab: its layout with the two
// splitters, and the card form dw_3.
//
// Layout, in layout units, W and H the page's size: a top margin id_dis2;
// the usable height U = H - id_dis2 - 16 (16 for st_2) is shared between
// the upper band (the card list dw_7, st_5 and the card form dw_3) by
// id_t2h and the card holder's telephones dw_4 below st_2; the card list
// takes W x id_t2v1 of the width, the form the rest less 10. Every length
// is rounded to whole units and kept within the page: the ratios are used
// within 0..1, the list leaves room for the bar and the form, and the lower
// band takes what the upper one leaves, so the controls never overlap nor
// reach outside the page at any size. The bars' drag limits (st_5 800 to
// W - 600, st_2 800 to H - 300) are kept within the page and never cross.
// A drop stores the bar's position as the new ratio (skipped when the page
// has no room to divide) and lays the page out again.
//
// The card form holds at most one card. The card list retrieves it through
// its linkage; when the retrieve finds no card, the form begins one: one
// row, filled from the card list's current row (company and card number)
// and the company form's current row (customer manager and salesperson),
// entered by the operator; the card holder's telephones then follow the new
// card (none yet). The form's insert and delete stay off, so the
// pop-up menu's row items do nothing on it. It is saved only with the tab's
// update order; its linkage retrieves the card holder's telephones dw_4 by
// card number.
//
// A card not stored is one whose card number as stored is null: the card
// offered empty (by a company without cards or the new-company button) or
// begun for a new list row. A save of the tab clears every row's update
// flags, the offered card's too, which then counts as stored; so before
// each save such a card becomes a new row again, left out while nothing was
// entered in it and inserted once it has entries, never updated or
// deleted by a key it never had. A card with entries but no number refuses
// the save, asking for the number: the card list, where it is typed, takes
// the card offered empty as its first row's card (dw_3_take_offered_card).
#include "customers/u_tab_co_wh.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwsvr_linkage.h"
#include "framework/app/qarn_globals.h"
#include "runtime/dw/datastore.h"
#include "runtime/events.h"
#include "runtime/units.h"

#include <algorithm>

namespace {

// The thickness of both bars, in layout units.
constexpr int kCardBar = 16;
// The card form's margin on the right, and st_2's on each side.
constexpr int kCardMargin = 10;

// A ratio used within 0..1.
rt::Decimal cardRatio(const rt::Decimal& value) { return std::clamp(value, rt::Decimal(0), rt::Decimal(1)); }

// A decimal length in whole units, rounded: a bar dropped at y stores the
// share that lays it out at y again.
int cardUnits(const rt::Decimal& value) { return int(value.rounded(0).toLongLong()); }

// Places a control at (x, y), reaching to (right, bottom): the size is the
// one whose pixels end where those of `right` and `bottom` begin, so
// neighbours meet on screen without overlapping by a pixel; never negative.
void cardPlace(rt::ui::Visual* control, int x, int y, int right, int bottom)
{
    control->move(x, y);
    control->setSize(std::max(0, rt::pixelsToUnitsX(rt::unitsToPixelsX(right) - rt::unitsToPixelsX(x))),
                     std::max(0, rt::pixelsToUnitsY(rt::unitsToPixelsY(bottom) - rt::unitsToPixelsY(y))));
}

// Drag limits [low, high] kept within [0, most] and in order. A bar's high
// limit of 0 means none, so a page with no room keeps the bar at 0 by a
// low limit of 0 and a high limit of 1 at most.
std::pair<int, int> cardLimits(int low, int high, int most)
{
    most = std::max(most, 0);
    low = std::clamp(low, 0, most);
    high = std::clamp(high, low, most);
    return {low, std::max(high, 1)};
}

}  // namespace

void u_tab_co_wh::bind_card_page()
{
    if (!tabpage_2)
        return;
    rt::bindEvent(tabpage_2, QStringLiteral("resize"), this, &u_tab_co_wh::tabpage_2_resize);
    rt::bindEvent(tabpage_2, QStringLiteral("ue_resize"), this, &u_tab_co_wh::tabpage_2_ue_resize);
    if (st_2)
        rt::bindEvent(st_2, QStringLiteral("qarn_mouseup"), this, &u_tab_co_wh::st_2_qarn_mouseup);
    if (st_5)
        rt::bindEvent(st_5, QStringLiteral("qarn_mouseup"), this, &u_tab_co_wh::st_5_qarn_mouseup);
    if (!dw_3)
        return;
    dw_3_constructor();
    rt::bindEvent(dw_3, QStringLiteral("retrieveend"), this, &u_tab_co_wh::dw_3_retrieveend);
    rt::bindEvent(dw_3, QStringLiteral("qarn_before_insert"), this, &u_tab_co_wh::dw_3_qarn_before_insert);
    rt::bindEvent(dw_3, QStringLiteral("qarn_before_add"), this, &u_tab_co_wh::dw_3_qarn_before_add);
    rt::bindEvent(dw_3, QStringLiteral("qarn_after_insert"), this, &u_tab_co_wh::dw_3_qarn_after_insert);
    rt::bindEvent(dw_3, QStringLiteral("qarn_after_add"), this, &u_tab_co_wh::dw_3_qarn_after_add);
    rt::bindEvent(dw_3, QStringLiteral("qarn_before_update"), this, &u_tab_co_wh::dw_3_qarn_before_update);
}

// Layout -------------------------------------------------------------------------------

qint32 u_tab_co_wh::tabpage_2_resize(quint32, int, int)
{
    tabpage_2->triggerEvent(QStringLiteral("ue_resize"));
    return 0;
}

void u_tab_co_wh::tabpage_2_ue_resize()
{
    if (!dw_7 || !st_5 || !dw_3 || !st_2 || !dw_4)
        return;
    const int width = std::max(tabpage_2->width(), 0);
    const int height = std::max(tabpage_2->height(), 0);
    const int top = std::clamp(cardUnits(id_dis2), 0, height);
    const int usable = std::max(height - top - kCardBar, 0);
    const int bandBottom = top + cardUnits(rt::Decimal(usable) * cardRatio(id_t2h));
    // The list leaves room for the bar and the form's right margin.
    const int roomForList = std::max(width - kCardBar - kCardMargin, 0);
    const int listRight = std::min(cardUnits(rt::Decimal(width) * cardRatio(id_t2v1)), roomForList);

    cardPlace(dw_7, 0, top, listRight, bandBottom);
    cardPlace(st_5, listRight, top, listRight + kCardBar, bandBottom);
    const auto [left, right] = cardLimits(800, width - 600, roomForList);
    st_5->of_set_limit(left, right);
    cardPlace(dw_3, listRight + kCardBar, top, width - kCardMargin, bandBottom);

    cardPlace(st_2, std::min(kCardMargin, width), bandBottom, width - kCardMargin, bandBottom + kCardBar);
    const auto [upper, lower] = cardLimits(800, height - 300, top + usable);
    st_2->of_set_limit(upper, lower);
    cardPlace(dw_4, 0, bandBottom + kCardBar, width - 2 * kCardMargin, height);
}

qint32 u_tab_co_wh::st_2_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    const qint32 result = st_2->qarn_mouseup(flags, xpos, ypos);
    const rt::Decimal usable = rt::Decimal(tabpage_2->height()) - id_dis2 - kCardBar;
    if (usable.sign() > 0)
        id_t2h = cardRatio((rt::Decimal(st_2->y()) - id_dis2) / usable);
    tabpage_2->triggerEvent(QStringLiteral("ue_resize"));
    return result;
}

qint32 u_tab_co_wh::st_5_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    const qint32 result = st_5->qarn_mouseup(flags, xpos, ypos);
    if (tabpage_2->width() > 0)
        id_t2v1 = cardRatio(rt::Decimal(st_5->x()) / tabpage_2->width());
    tabpage_2->triggerEvent(QStringLiteral("ue_resize"));
    return result;
}

// The card form -------------------------------------------------------------------------

void u_tab_co_wh::dw_3_constructor()
{
    dw_3->of_set_allowupdate(true);
    dw_3->of_set_colselectsvr(true);
    dw_3->of_set_dropdownsearchsvr(true);
    dw_3->of_set_printpreviewsvr(true);
    dw_3->of_set_printsvr(true);
    dw_3->of_set_sortsvr(true);
    dw_3->of_set_insertscrollto(true);
    dw_3->of_set_linkagesvr(true);
    if (!dw_3->inv_linkage)
        return;
    dw_3->inv_linkage->of_set_linkagestyle(n_cst_dwsvr_linkage::retrieve);
    dw_3->inv_linkage->of_linkto(dw_4, {QStringLiteral("card_no")}, {QStringLiteral("card_no")});
    dw_3->inv_linkage->of_set_updateorder(saveOrder());
    dw_3->inv_linkage->of_set_setrowfocusindicator(false);
}

long u_tab_co_wh::dw_3_retrieveend(long rowcount)
{
    const long result = dw_3->retrieveend(rowcount);
    if (rowcount == 0) {
        const long row = dw_3->insertRow(0);
        if (row > 0) {
            dw_3_begin_card(row);
            if (rt::isValid(gnv_app))
                dw_3->setItem(1, QStringLiteral("emp_no"), gnv_app->of_get_userid());
            // The form's current row is now the new card: its linkage shows
            // that card's telephones (none), not those of the card before.
            dw_3->postEvent(QStringLiteral("rowfocuschanged"), {qint32(row)});
        }
    }
    return result;
}

qint16 u_tab_co_wh::dw_3_qarn_before_insert()
{
    dw_3->qarn_before_insert();
    return dw_7 && dw_7->getRow() >= 1 ? 1 : -1;
}

qint16 u_tab_co_wh::dw_3_qarn_before_add()
{
    dw_3->qarn_before_add();
    return dw_3_qarn_before_insert();
}

void u_tab_co_wh::dw_3_qarn_after_insert(qint32 row)
{
    dw_3->qarn_after_insert(row);
    dw_3_begin_card(row);
}

void u_tab_co_wh::dw_3_qarn_after_add(qint32 row)
{
    dw_3->qarn_after_add(row);
    dw_3_qarn_after_insert(row);
}

void u_tab_co_wh::dw_3_begin_card(long row)
{
    const long card = dw_7 ? dw_7->getRow() : 0;
    if (card < 1)
        return;
    for (const QString& column : {QStringLiteral("co_no"), QStringLiteral("card_no")})
        dw_3->setItem(row, column, dw_7->getItem(card, column));
    const long company = dw_1 ? dw_1->getRow() : 0;
    if (company < 1)
        return;
    for (const QString& column : {QStringLiteral("emp_no_man"), QStringLiteral("emp_no_sales")})
        dw_3->setItem(row, column, dw_1->getItem(company, column));
}

bool u_tab_co_wh::dw_3_unstored(long row) const
{
    return dw_3->dataStore()->getItem(row, QStringLiteral("card_no"), rt::dw::Buffer::Primary, true).isNull();
}

qint16 u_tab_co_wh::dw_3_qarn_before_update()
{
    dw_3->qarn_before_update();
    using rt::dw::RowStatus;
    rt::dw::DataStore* form = dw_3->dataStore();
    const auto primary = rt::dw::Buffer::Primary;
    for (long row = 1; row <= form->rowCount(); ++row) {
        if (!dw_3_unstored(row))
            continue;
        const RowStatus status = form->getItemStatus(row, 0, primary);
        if (status == RowStatus::New || status == RowStatus::NotModified) {
            form->setItemStatus(row, 0, primary, RowStatus::New);  // nothing entered: not sent
            continue;
        }
        form->setItemStatus(row, 0, primary, RowStatus::NewModified);
        if (form->getItem(row, QStringLiteral("card_no")).isNull()) {
            dw_3->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("请先输入客户联系人的卡号！！"));
            return -1;
        }
    }
    return 1;
}

bool u_tab_co_wh::dw_3_take_offered_card(long listRow)
{
    if (listRow < 1 || !dw_7 || dw_3->rowCount() < 1 || !dw_3_unstored(1)
        || !dw_3->getItem(1, QStringLiteral("co_no")).isNull()
        || !dw_7->getItem(listRow, QStringLiteral("card_no")).isNull())
        return false;
    using rt::dw::RowStatus;
    rt::dw::DataStore* form = dw_3->dataStore();
    const RowStatus status = form->getItemStatus(1, 0, rt::dw::Buffer::Primary);
    if (status == RowStatus::New || status == RowStatus::NotModified)
        return false;  // nothing entered: the list row's card is begun afresh
    form->setItemStatus(1, 0, rt::dw::Buffer::Primary, RowStatus::NewModified);
    dw_3->setItem(1, QStringLiteral("co_no"), dw_7->getItem(listRow, QStringLiteral("co_no")));
    // What the operator left empty comes as it comes to a card begun anew.
    const long company = dw_1 ? dw_1->getRow() : 0;
    for (const QString& column : {QStringLiteral("emp_no_man"), QStringLiteral("emp_no_sales")}) {
        if (company >= 1 && dw_3->getItem(1, column).isNull())
            dw_3->setItem(1, column, dw_1->getItem(company, column));
    }
    if (dw_3->getItem(1, QStringLiteral("emp_no")).isNull() && rt::isValid(gnv_app))
        dw_3->setItem(1, QStringLiteral("emp_no"), gnv_app->of_get_userid());
    return true;
}
