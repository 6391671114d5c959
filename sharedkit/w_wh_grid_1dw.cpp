/*
 * Builds sheets made of a single grid that fills the work area, and holds the sets of list
 * services that these and other sheets switch on. A concrete sheet's constructor calls build()
 * with its own layout name and then, if the grid was created, its own dw_1_constructor(). The
 * maintenance sheet also names its grid in of_closeupdate(); the query sheet does not.
 */
#include "sharedkit/w_wh_grid_1dw.h"

#include "runtime/object.h"

namespace {

// The grid's margin on every side of the work area, in layout units.
constexpr int kGridMargin = 20;

}  // namespace

void sk_set_edit_services(u_dw* dw, bool filter)
{
    dw->of_set_allowinsert(true);
    dw->of_set_allowupdate(true);
    dw->of_set_allowdelete(true);
    dw->of_set_colselectsvr(true);
    dw->of_set_dropdownsearchsvr(true);
    // With false the filter service is left as it was, not switched off.
    if (filter)
        dw->of_set_filtersvr(true);
    dw->of_set_printpreviewsvr(true);
    dw->of_set_printsvr(true);
    dw->of_set_sortsvr(true);
}

void sk_set_query_services(u_dw* dw)
{
    dw->of_set_allowdelete(true);
    dw->of_set_colselectsvr(true);
    dw->of_set_dropdownsearchsvr(true);
    dw->of_set_filtersvr(true);
    dw->of_set_printpreviewsvr(true);
    dw->of_set_printsvr(true);
    dw->of_set_sortsvr(true);
    dw->of_set_rowselectsvr(true);
}

void sk_set_grid_services(u_dw* dw, bool editable)
{
    dw->of_set_allowinsert(editable);
    dw->of_set_allowupdate(editable);
    dw->of_set_allowdelete(editable);
    dw->of_set_colselectsvr(true);
    dw->of_set_rowselectsvr(true, 1);
    dw->of_set_dropdownsearchsvr(true);
    dw->of_set_filtersvr(true);
    dw->of_set_printpreviewsvr(true);
    dw->of_set_printsvr(true);
    dw->of_set_sortsvr(true);
    dw->of_set_insertscrollto(true);
    dw->of_set_allowsaveas(false);
    dw->of_set_allowproperties(true);
}

void w_grid_1dw_base::build(const QString& layoutName)
{
    // On failure dw_1 stays null, which resize() and both constructors test before they use it.
    if (createControls(layoutName) != 1)
        return;   // reported as a system error; the sheet opens empty
    dw_1 = control<u_dw>(QStringLiteral("dw_1"));
}

qint32 w_grid_1dw_base::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_main::resize(sizetype, newwidth, newheight);
    if (dw_1) {
        dw_1->move(kGridMargin, kGridMargin);
        // The margin counts twice because the grid also starts one margin in: a work area 1000
        // wide gives a grid of 960, from 20 to 980.
        dw_1->setSize(workSpaceWidth() - 2 * kGridMargin, workSpaceHeight() - 2 * kGridMargin);
    }
    return 0;
}

w_wh_grid_1dw::w_wh_grid_1dw(QObject* parent) : w_grid_1dw_base(parent)
{
    build(QStringLiteral("w_wh_grid_1dw"));
    // dw_1_constructor() is not virtual, so a descendant gets exactly these services and adds its
    // own settings afterwards.
    if (dw_1)
        dw_1_constructor();
}

void w_wh_grid_1dw::dw_1_constructor()
{
    sk_set_edit_services(dw_1);
    dw_1->of_set_insertscrollto(true);
}

qarn_u_dw* w_wh_grid_1dw::of_closeupdate() const { return dw_1; }

w_ask_grid_1dw::w_ask_grid_1dw(QObject* parent) : w_grid_1dw_base(parent)
{
    build(QStringLiteral("w_ask_grid_1dw"));
    if (dw_1)
        dw_1_constructor();
}

void w_ask_grid_1dw::dw_1_constructor()
{
    dw_1->of_set_colselectsvr(true);
    dw_1->of_set_filtersvr(true);
    dw_1->of_set_printpreviewsvr(true);
    dw_1->of_set_printsvr(true);
    dw_1->of_set_sortsvr(true);
    dw_1->modify(QStringLiteral("datawindow.readonly=yes"));
}

RT_REGISTER_CLASS(w_wh_grid_1dw)
RT_REGISTER_CLASS(w_ask_grid_1dw)
