#include "sharedkit/w_wh_airlines.h"

#include "runtime/object.h"
#include "shell/orvex_globals.h"

namespace {

// The tab's margin on every side of the work area, in layout units.
constexpr int kAirlinesTabMargin = 10;

}  // namespace

w_wh_airlines::w_wh_airlines(QObject* parent) : w_main(parent)
{
    if (createControls(QStringLiteral("w_wh_airlines")) != 1)
        return;  // reported as a system error; the sheet opens empty
    tab_1 = control<u_tab_airlines>(QStringLiteral("tab_1"));
}

qint32 w_wh_airlines::open()
{
    w_main::open();
    if (!tab_1 || !tab_1->dw_1 || !tab_1->dw_2)
        return 0;
    tab_1->dw_1->of_settransobject(sqlca.data());
    tab_1->dw_2->of_settransobject(sqlca.data());
    tab_1->dw_1->of_retrieve();
    tab_1->dw_2->of_retrieve();
    // The offices retrieved fall under the filter of the current airline
    // (none without airlines).
    tab_1->ue_refresh_offices();
    return 0;
}

qint32 w_wh_airlines::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (tab_1) {
        tab_1->move(kAirlinesTabMargin, kAirlinesTabMargin);
        tab_1->setSize(workSpaceWidth() - 2 * kAirlinesTabMargin, workSpaceHeight() - 2 * kAirlinesTabMargin);
    }
    return 0;
}

qarn_u_dw* w_wh_airlines::of_closeupdate() const { return tab_1 ? tab_1->dw_1 : nullptr; }

RT_REGISTER_CLASS(w_wh_airlines)
