// The customer tab: its pages and controls, the transaction of its
// DataWindows, page 1's layout and its three splitters.
#include "customers/u_tab_co_wh.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/units.h"
#include "shell/orvex_globals.h"

#include <algorithm>

namespace {

// Page 1's fixed parts, in layout units.
constexpr int kTabStripHeight = 160;  // the lookup strip above the form
constexpr int kBar = 16;              // a splitter bar's thickness
constexpr int kHorzTopLimit = 800;
constexpr int kHorzBottomMargin = 220;
constexpr int kVert1LeftLimit = 200;
constexpr int kVert1RightMargin = 1000;
constexpr int kVert2LeftLimit = 1000;
constexpr int kVert2RightMargin = 200;

// A decimal size cut to whole units, never below 0.
int companyUnits(const rt::Decimal& value) { return value.sign() < 0 ? 0 : int(value.toLongLong()); }

// Places a control at (x, y) and sizes it to reach the units (right,
// bottom). Positions and sizes turn into pixels each on its own, so the
// size is the one whose pixels end where `right` and `bottom` begin on
// screen: neighbours meet exactly, never overlapping by a pixel.
void companyPlace(rt::ui::Visual* control, int x, int y, int right, int bottom)
{
    control->move(x, y);
    control->setSize(std::max(0, rt::pixelsToUnitsX(rt::unitsToPixelsX(right) - rt::unitsToPixelsX(x))),
                     std::max(0, rt::pixelsToUnitsY(rt::unitsToPixelsY(bottom) - rt::unitsToPixelsY(y))));
}

}  // namespace

u_tab_co_wh::u_tab_co_wh(QObject* parent) : u_tab(parent)
{
    // Page 2 with its controls comes from u_tab_co_wh.yaml, page 1's controls
    // from u_tab_co_wh_tabpage_1.yaml (the tab base made the page itself).
    if (createControls(QStringLiteral("u_tab_co_wh")) != 1 || !tabpage_1
        || tabpage_1->createControls(QStringLiteral("u_tab_co_wh_tabpage_1")) != 1)
        return;  // reported as a system error; the sheet shows empty pages
    tabpage_2 = control<rt::ui::TabPage>(QStringLiteral("tabpage_2"));

#define CO_CONTROL(name) name = control<std::remove_pointer_t<decltype(name)>>(QStringLiteral(#name))
    CO_CONTROL(gb_1);
    CO_CONTROL(st_1);
    CO_CONTROL(sle_co_no);
    CO_CONTROL(cb_ok);
    CO_CONTROL(cb_brows);
    CO_CONTROL(cb_new);
    CO_CONTROL(cb_del);
    CO_CONTROL(dw_1);
    CO_CONTROL(st_horz);
    CO_CONTROL(dw_2);
    CO_CONTROL(st_vert1);
    CO_CONTROL(dw_5);
    CO_CONTROL(st_vert2);
    CO_CONTROL(dw_6);
    CO_CONTROL(dw_3);
    CO_CONTROL(dw_4);
    CO_CONTROL(st_2);
    CO_CONTROL(dw_7);
    CO_CONTROL(st_5);
#undef CO_CONTROL

    bind_page1();
    bind_company();
    bind_lookup();
    bind_phones();
    bind_code_lists();
    bind_card_page();
    bind_card_list();
}

qint32 u_tab_co_wh::constructor()
{
    if (!dw_1 || !cb_new)
        return 0;  // the controls were not built (reported at creation)
    for (u_dw* dw : {dw_1, dw_2, dw_5, dw_6, dw_3, dw_4, dw_7})
        dw->of_settransobject(sqlca.data());
    idwc_settlement = dw_1->getChild(QStringLiteral("settle_mode_id"));
    cb_new->triggerEvent(QStringLiteral("clicked"));
    return 0;
}

std::vector<qarn_u_dw*> u_tab_co_wh::saveOrder() const { return {dw_1, dw_2, dw_5, dw_6, dw_3, dw_4}; }

void u_tab_co_wh::bind_page1()
{
    rt::bindEvent(tabpage_1, QStringLiteral("qarn_resize"), this, &u_tab_co_wh::tabpage_1_qarn_resize);
    rt::bindEvent(tabpage_1, QStringLiteral("ue_resize"), this, &u_tab_co_wh::tabpage_1_ue_resize);
    rt::bindEvent(st_horz, QStringLiteral("qarn_mouseup"), this, &u_tab_co_wh::st_horz_qarn_mouseup);
    rt::bindEvent(st_vert1, QStringLiteral("qarn_mouseup"), this, &u_tab_co_wh::st_vert1_qarn_mouseup);
    rt::bindEvent(st_vert2, QStringLiteral("qarn_mouseup"), this, &u_tab_co_wh::st_vert2_qarn_mouseup);
}

qint32 u_tab_co_wh::tabpage_1_qarn_resize(quint32 sizetype, int newwidth, int newheight)
{
    tabpage_1->qarn_resize(sizetype, newwidth, newheight);
    tabpage_1->triggerEvent(QStringLiteral("ue_resize"));
    return 0;
}

void u_tab_co_wh::tabpage_1_ue_resize()
{
    if (!dw_1 || !dw_2 || !dw_5 || !dw_6 || !st_horz || !st_vert1 || !st_vert2)
        return;
    const int w = tabpage_1->width();
    const int h = tabpage_1->height();
    const rt::Decimal free = std::max(0, h - kTabStripHeight - kBar);

    // Rows: the form, the bar, the lists.
    const int barY = kTabStripHeight + companyUnits(free * id_t1h);
    const int listY = barY + kBar;
    const int listBottom = listY + companyUnits(free * (rt::Decimal(1) - id_t1h));
    companyPlace(dw_1, 0, kTabStripHeight, w, barY);
    companyPlace(st_horz, 0, barY, w, listY);
    st_horz->of_set_limit(kHorzTopLimit, h - kHorzBottomMargin);

    // Columns: the lists share the width beside the two bars; the
    // settlement days take the rest up to the right edge.
    rt::Decimal sum = id_t2w1 + id_t2w2 + id_t2w3;
    if (sum.sign() <= 0) {  // proportions that share nothing: back to the opening ones
        id_t2w1 = 75;
        id_t2w2 = 40;
        id_t2w3 = 20;
        sum = id_t2w1 + id_t2w2 + id_t2w3;
    }
    const int lists = std::max(0, w - 2 * kBar);
    const int phones = companyUnits(rt::Decimal(lists) * id_t2w1 / sum);
    const int payments = std::min(companyUnits(rt::Decimal(lists) * id_t2w2 / sum), lists - phones);
    const int vert1 = phones;
    const int vert2 = vert1 + kBar + payments;
    companyPlace(dw_2, 0, listY, vert1, listBottom);
    companyPlace(st_vert1, vert1, listY, vert1 + kBar, listBottom);
    companyPlace(dw_5, vert1 + kBar, listY, vert2, listBottom);
    companyPlace(st_vert2, vert2, listY, vert2 + kBar, listBottom);
    companyPlace(dw_6, vert2 + kBar, listY, std::max(vert2 + kBar, w), listBottom);

    // A bar stops where the list beyond it would vanish, so the two never
    // cross.
    st_vert1->of_set_limit(kVert1LeftLimit, std::min(w - kVert1RightMargin, vert2 - kBar));
    st_vert2->of_set_limit(std::max(kVert2LeftLimit, vert1 + kBar), w - kVert2RightMargin);
}

qint32 u_tab_co_wh::st_horz_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_horz->qarn_mouseup(flags, xpos, ypos);
    const int free = tabpage_1->height() - kTabStripHeight - kBar;
    if (free > 0) {
        const rt::Decimal share = rt::Decimal(st_horz->y() - kTabStripHeight) / rt::Decimal(free);
        id_t1h = std::clamp(share, rt::Decimal(0), rt::Decimal(1));
    }
    tabpage_1->triggerEvent(QStringLiteral("ue_resize"));
    return 0;
}

// The vertical bars read the lists' extents from the bars' places (a list
// reaches the bar after it, the settlement days the page's right edge), so
// the three proportions add up to the width the lists share.
qint32 u_tab_co_wh::st_vert1_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_vert1->qarn_mouseup(flags, xpos, ypos);
    // The telephones end at the bar; the payment methods keep their right
    // edge; the settlement days keep their width.
    const int phones = st_vert1->x() - dw_2->x();
    const int payments = st_vert2->x() - st_vert1->x() - kBar;
    const int days = tabpage_1->width() - dw_6->x();
    shareListWidths(phones, payments, days);
    return 0;
}

void u_tab_co_wh::shareListWidths(int phones, int payments, int days)
{
    // Widths that leave nothing to share keep the last shares.
    if (phones >= 0 && payments >= 0 && days >= 0 && phones + payments + days > 0) {
        id_t2w1 = phones;
        id_t2w2 = payments;
        id_t2w3 = days;
    }
    tabpage_1->triggerEvent(QStringLiteral("ue_resize"));
}

qint32 u_tab_co_wh::st_vert2_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    st_vert2->qarn_mouseup(flags, xpos, ypos);
    // The telephones keep their width; the payment methods end at the bar;
    // the settlement days keep their right edge.
    const int phones = st_vert1->x() - dw_2->x();
    const int payments = st_vert2->x() - dw_5->x();
    const int days = tabpage_1->width() - st_vert2->x() - kBar;
    shareListWidths(phones, payments, days);
    return 0;
}

RT_REGISTER_CLASS(u_tab_co_wh)
