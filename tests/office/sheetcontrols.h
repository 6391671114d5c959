// The controls of a sheet as the clerk finds them, for the sweeps over
// every sheet of the catalogue: its grids, tabs and trees with the tab page
// that shows each, a page shown, a grid's shown columns and the centre of a
// cell, and a pop-up left on screen.
#pragma once

#include "support/uidriver.h"

#include "framework-ext/u_dw.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/lists.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/tree.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QList>
#include <algorithm>

namespace officetest {

// A control as the clerk finds it: the tab page to show first (none: 0).
template <class C> struct Placed {
    C* control = nullptr;
    rt::ui::Tab* tab = nullptr;
    int page = 0;
};

// The grids, tabs, trees, edits and drop-down lists of a window, each with
// the page that shows it.
struct Controls {
    QList<Placed<u_dw>> grids;
    QList<Placed<rt::ui::Tab>> tabs;
    QList<Placed<rt::ui::TreeView>> trees;
    QList<Placed<rt::ui::Control>> fields;
};

inline void collect(rt::ui::Visual* v, rt::ui::Tab* tab, int page, Controls& out)
{
    for (rt::ui::Visual* c : v->controls()) {
        if (auto* dw = qobject_cast<u_dw*>(c))
            out.grids << Placed<u_dw>{dw, tab, page};
        else if (auto* tree = qobject_cast<rt::ui::TreeView*>(c))
            out.trees << Placed<rt::ui::TreeView>{tree, tab, page};
        else if (qobject_cast<rt::ui::SingleLineEdit*>(c) || qobject_cast<rt::ui::DropDownListBox*>(c))
            out.fields << Placed<rt::ui::Control>{qobject_cast<rt::ui::Control*>(c), tab, page};
        if (auto* inner = qobject_cast<rt::ui::Tab*>(c)) {
            out.tabs << Placed<rt::ui::Tab>{inner, tab, page};
            for (int i = 1; i <= inner->pageCount(); ++i)
                collect(inner->page(i), inner, i, out);
            continue;
        }
        collect(c, tab, page, out);
    }
}

// Shows the page that holds a control (the pages above it first).
template <class C> void show(const Placed<C>& p, const Controls& all)
{
    if (!p.tab)
        return;
    for (const auto& t : all.tabs)
        if (t.control == p.tab)
            show(t, all);
    if (p.tab->selectedTab() != p.page)
        p.tab->selectTab(p.page);
    testsupport::settle();
}

inline QString nameOf(rt::ui::Visual* v) { return v->window()->className() + QLatin1Char('.') + v->objectName(); }

// A pop-up menu (or another pop-up) still on screen.
inline QString popupLeft()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Popup)
            return QString::fromUtf8(w->metaObject()->className());
    return {};
}

// The centre of a cell of the detail band in the grid's viewport, or a null
// point when it is not in view.
inline QPoint cellPoint(u_dw* dw, long row, const rt::ui::DwItem& item)
{
    const QPoint at = dw->viewportPoint(row, item.rect.center());
    return dw->view()->viewport()->rect().contains(at) ? at : QPoint();
}

// The shown columns of the detail band, left to right.
inline QList<const rt::ui::DwItem*> columnsShown(u_dw* dw, long row)
{
    dw->painter()->sync();
    QList<const rt::ui::DwItem*> out;
    for (const rt::ui::DwItem& it : dw->painter()->items())
        if (it.band == rt::ui::BandKind::Detail && it.kind == rt::dw::ObjectKind::Column && !it.outside
            && it.rect.width() > 4 && dw->painter()->isVisible(it, row) && !cellPoint(dw, row, it).isNull())
            out << &it;
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->rect.x() < b->rect.x(); });
    return out;
}

}  // namespace officetest
