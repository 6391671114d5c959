// The sale entry sheet's layout as arithmetic in layout units, apart from
// any window, so that it can be computed and checked for any work area.
//
// tkt_input_layout(W, H, shares): where every placed control goes in a work
// area of W x H units. With ld_w = W - 20 - disRight (the passenger grid's
// width) and ld_h = H - 20 - disBottom - 32 (the height the three stacked
// areas share): the passenger grid from y 115 down to the upper bar at
// 10 + ld_h x blH, the face tab below that bar taking ld_h x blH2, the lower
// bar, and the segment grid taking the rest of ld_h; the customer-number
// controls in the top band, the button column at the right, the button row
// centred in the bottom band. Decimal results become whole units with the
// fraction dropped; a size never comes out below 0.
//
// Drag limits of the bars (top, bottom), kept so that each bar stays inside
// the stacked area and the two never cross: the upper bar between 430 and
// H - disBottom - 600, no lower than the lower bar less its thickness; the
// lower bar between H - disBottom - 1000 and H - disBottom - 200, no higher
// than the upper bar plus its thickness. A limit pair that would cross
// collapses onto its bottom limit; a bottom limit is never 0 (which a bar
// reads as none).
//
// tkt_input_release(H, upperY, lowerY, shares): the shares after a bar is
// released at those places: the lower bar is first moved to 300 units below
// the upper one when it stands less than that below it; then
// blH = (upperY - 10) / ld_h and blH2 = (lowerY - upperY - 16) / ld_h, kept
// within 0..1 and summing to at most 1. With no height to share (ld_h <= 0)
// the shares stay as they were.
#pragma once

#include "runtime/decimal.h"

#include <QPoint>
#include <QRect>

struct TktInputShares {
    rt::Decimal blH;        // passenger area's share (id_bl_h)
    rt::Decimal blH2;       // face tab's share (id_bl_h2)
    rt::Decimal disRight;   // id_dis_right
    rt::Decimal disBottom;  // id_dis_bottom
};

struct TktInputLayout {
    QRect dw_pass, st_horz, tab_face, st_horz2, dw_seg;
    QPoint st_pass, cb_co_no, sle_co_no, cb_co_no_fill;
    QPoint cb_seg_i, cb_seg_d, cb_reset, cb_bws, cb_tkt_type, cb_save;
    QPoint cb_pnr, cb_pass_i, cb_pass_d, cb_wkp;
    int horzTop = 0, horzBottom = 0;    // the upper bar's drag limits
    int horz2Top = 0, horz2Bottom = 0;  // the lower bar's
};

// Sizes the layout keeps (the design's).
namespace tktsize {
constexpr QSize st_pass{613, 64};
constexpr QSize cb_co_no{357, 76};
constexpr QSize sle_co_no{480, 76};
constexpr QSize cb_co_no_fill{357, 76};
constexpr QSize cb_pnr{325, 124};
constexpr QSize column_button{325, 80};  // cb_pass_i, cb_pass_d, cb_wkp
constexpr QSize row_button{357, 80};     // cb_seg_i, cb_seg_d, cb_reset, cb_bws, cb_tkt_type
constexpr QSize cb_save{384, 80};
}  // namespace tktsize

TktInputLayout tkt_input_layout(int W, int H, const TktInputShares& s);

struct TktInputRelease {
    rt::Decimal blH, blH2;
    int lowerY = 0;  // where the lower bar stands after the 300-unit rule
};
TktInputRelease tkt_input_release(int H, int upperY, int lowerY, const TktInputShares& s);
