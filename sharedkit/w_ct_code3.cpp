/*
 * Gives two sheets one shared path: the constructor builds the layout and keeps its grid in dw_1,
 * open connects and retrieves it, and resize fits it to the work area. If the layout or the grid
 * is missing, dw_1 stays null and open and resize do just the base's part.
 */
#include "sharedkit/w_ct_code3.h"

#include "runtime/object.h"
#include "sharedkit/w_wh_grid_1dw.h"
#include "shell/orvex_globals.h"

namespace {

// The grid's margin on every side of the work area, in layout units.
constexpr int kCtCode3Margin = 10;

}  // namespace

void w_ct_code3_sheet::build(const QString& layoutName, bool editable)
{
    if (createControls(layoutName) != 1)
        return;  // reported as a system error; the sheet opens empty
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
    if (!dw_1)
        return;
    sk_set_grid_services(dw_1, editable);
}

qint32 w_ct_code3_sheet::open()
{
    w_main::open();
    if (dw_1) {
        dw_1->of_settransobject(sqlca.data());
        dw_1->of_retrieve();
    }
    return 0;
}

qint32 w_ct_code3_sheet::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (dw_1) {
        dw_1->move(kCtCode3Margin, kCtCode3Margin);
        // The margin comes off twice in each direction: a work area of 1000 by 800 gives a grid of
        // 980 by 780.
        dw_1->setSize(workSpaceWidth() - 2 * kCtCode3Margin, workSpaceHeight() - 2 * kCtCode3Margin);
    }
    return 0;
}

w_wh_ct_code3::w_wh_ct_code3(QObject* parent) : w_ct_code3_sheet(parent)
{
    build(QStringLiteral("w_wh_ct_code3"), true);
}

qarn_u_dw* w_wh_ct_code3::of_closeupdate() const { return dw_1; }

w_ask_ct_code3::w_ask_ct_code3(QObject* parent) : w_ct_code3_sheet(parent)
{
    build(QStringLiteral("w_ask_ct_code3"), false);
}

RT_REGISTER_CLASS(w_wh_ct_code3)
RT_REGISTER_CLASS(w_ask_ct_code3)
