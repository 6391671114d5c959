/*
 * Turns area shares into control positions and, after a drag, bar positions back into shares. The
 * layout works from the top down, each stacked area starting where the one above it ends, so the
 * order of the assignments matters. The release function inverts the same arithmetic, and its
 * shares can be fed to the next layout. Neither function keeps any state between calls.
 */
#include "sales/tktinputlayout.h"

#include <algorithm>

namespace {

constexpr int kTktBar = 16;       // a split bar's thickness
constexpr int kTktTopBand = 105;  // caption and customer number above the passenger grid
constexpr int kTktBarGap = 300;   // the least distance a release leaves between the bars

// A decimal as whole units, the fraction dropped.
int tktUnits(const rt::Decimal& v) { return int(v.toLongLong()); }
// A work area smaller than the margins gives a negative width or height, which becomes 0 here.
int tktSize(const rt::Decimal& v) { return std::max(0, tktUnits(v)); }

rt::Decimal tktShare(const rt::Decimal& v)
{
    if (v.sign() < 0)
        return 0;
    return v > rt::Decimal(1) ? rt::Decimal(1) : v;
}

}  // namespace

TktInputLayout tkt_input_layout(int W, int H, const TktInputShares& s)
{
    TktInputLayout l;
    const rt::Decimal ldW = rt::Decimal(W - 20) - s.disRight;
    const rt::Decimal ldH = rt::Decimal(H - 20 - 32) - s.disBottom;
    const rt::Decimal blH = tktShare(s.blH);
    // The upper share has priority: with 0.7 and 0.5 the second is cut to 0.3, and the segment
    // grid gets nothing.
    const rt::Decimal blH2 = std::min(tktShare(s.blH2), rt::Decimal(1) - blH);
    const int wide = tktSize(ldW + kTktBar + s.disRight);

    // The stacked areas.
    const int upperY = 10 + tktSize(ldH * blH);
    // For H 2052, disBottom 200 and shares 0.5 and 0.3, ldH is 1800 and upperY 910. The passenger
    // grid is then 795 high, the face tab runs from 926 for 540, the lower bar stands at 1466, and
    // the segment grid runs from 1482 for 360.
    l.dw_pass = QRect(10, 10 + kTktTopBand, tktSize(ldW), std::max(0, upperY - 10 - kTktTopBand));
    l.st_horz = QRect(10, upperY, tktSize(ldW + kTktBar), kTktBar);
    l.tab_face = QRect(10, upperY + kTktBar, wide, tktSize(ldH * blH2));
    l.st_horz2 = QRect(10, l.tab_face.y() + l.tab_face.height(), wide, kTktBar);
    l.dw_seg = QRect(10, l.st_horz2.y() + kTktBar, wide, tktSize(ldH * (rt::Decimal(1) - blH - blH2)));

    // The top band.
    l.st_pass = QPoint(l.dw_pass.x(), 35);
    l.cb_co_no = QPoint(l.st_pass.x() + tktsize::st_pass.width() + 50, l.st_pass.y() - 15);
    l.sle_co_no = QPoint(l.cb_co_no.x() + tktsize::cb_co_no.width() + 15, l.st_pass.y() - 15);
    l.cb_co_no_fill = QPoint(l.sle_co_no.x() + tktsize::sle_co_no.width() + 15, l.st_pass.y() - 15);

    // The button row, centred in the bottom band.
    const int rowY = tktUnits(rt::Decimal(H) - s.disBottom
                              + (s.disBottom + 10 - tktsize::row_button.height()) / rt::Decimal(2));
    const int step = tktsize::row_button.width() + 30;
    l.cb_seg_i = QPoint(100, rowY);
    l.cb_seg_d = QPoint(l.cb_seg_i.x() + step, rowY);
    l.cb_reset = QPoint(l.cb_seg_d.x() + step, rowY);
    l.cb_bws = QPoint(l.cb_reset.x() + step, rowY);
    l.cb_tkt_type = QPoint(l.cb_bws.x() + step, rowY);
    l.cb_save = QPoint(W - 10 - tktsize::cb_save.width(), rowY);

    // The button column at the right of the passenger grid.
    l.cb_pnr = QPoint(W - 5 - tktsize::cb_pnr.width(), l.dw_pass.y() - tktsize::cb_pnr.height() / 2);
    l.cb_pass_i = QPoint(W - 5 - tktsize::column_button.width(), l.cb_pnr.y() + tktsize::cb_pnr.height() + 20);
    l.cb_pass_d = QPoint(l.cb_pass_i.x(), l.cb_pass_i.y() + tktsize::column_button.height() + 10);
    l.cb_wkp = QPoint(l.cb_pass_i.x(), l.cb_pass_d.y() + tktsize::column_button.height() + 20);

    // Drag limits: inside the stacked area, never crossing, never 0.
    const int stackTop = 10;
    // Never below stackTop, because std::clamp requires its lower bound not to exceed its upper
    // one.
    const int stackLast = std::max(stackTop, l.dw_seg.y() + l.dw_seg.height() - kTktBar);
    auto bounded = [&](int v) { return std::clamp(v, stackTop, stackLast); };
    const int bottomBand = tktUnits(rt::Decimal(H) - s.disBottom);
    // Each bar's limits depend on where the other bar stands, so they hold only for this layout.
    // With the numbers above, the upper bar may move from 430 to 1252 and the lower one from 926
    // to 1652.
    l.horzBottom = bounded(std::min(bottomBand - 600, l.st_horz2.y() - kTktBar));
    l.horzTop = std::min(bounded(430), l.horzBottom);
    l.horz2Bottom = bounded(bottomBand - 200);
    l.horz2Top = std::min(bounded(std::max(bottomBand - 1000, l.st_horz.y() + kTktBar)), l.horz2Bottom);
    return l;
}

TktInputRelease tkt_input_release(int H, int upperY, int lowerY, const TktInputShares& s)
{
    TktInputRelease r{s.blH, s.blH2, lowerY};
    if (upperY + kTktBarGap >= lowerY)
        r.lowerY = upperY + kTktBarGap;
    // Must stay the same expression as ldH in tkt_input_layout, or a released bar would jump at
    // the next layout.
    const rt::Decimal g = rt::Decimal(H - 20 - 32) - s.disBottom;
    if (g.sign() <= 0)
        return r;  // no height to share: the shares stay
    // Undoes the layout: with 1800 units to share and bars at 910 and 1466, the shares are 900 /
    // 1800 = 0.5 and 540 / 1800 = 0.3.
    r.blH = tktShare(rt::Decimal(upperY - 10) / g);
    r.blH2 = std::min(tktShare(rt::Decimal(r.lowerY - upperY - kTktBar) / g), rt::Decimal(1) - r.blH);
    return r;
}
