// Sort page of the service dialog's tab: dw_source lists the columns not in
// the sort, dw_sort the sort keys in order (both the sort service's lists,
// shared in by of_init). A press on a row allows a drag (ib_allowdrag); the
// mouse moved with the left button alone then drags the list, and a drop on
// the other list moves the dragged list's current row across: into dw_sort
// before the row dropped on (appended below the last row), ascending, once
// only; back into dw_source always at the end. A drop on the own list or
// anywhere else moves nothing. 确定 sorts the DataWindow by dw_sort.
//
// Drag icons (picture files by name): the own list's icon while over the
// list it came from ("Point04.ico" dw_source, "Point02.ico" dw_sort),
// "Point05.ico" over the other list, "Misc06.ico" elsewhere.
#include "framework/servicedialog/qarn_u_tab_dwsvr.h"

#include "framework-ext/n_cst_dwsvr_sort.h"
#include "framework-ext/u_dw.h"
#include "runtime/events.h"
#include "runtime/ui/dragdrop.h"

namespace {

const QString kSourceIcon = QStringLiteral("Point04.ico");
const QString kSortIcon = QStringLiteral("Point02.ico");
const QString kOtherListIcon = QStringLiteral("Point05.ico");
const QString kOutsideIcon = QStringLiteral("Misc06.ico");

}  // namespace

void qarn_u_tab_dwsvr::bind_sort()
{
    using T = qarn_u_tab_dwsvr;
    rt::bindEvent(cb_sort_ok, QStringLiteral("clicked"), this, &T::cb_sort_ok_clicked);
    rt::bindEvent(dw_source, QStringLiteral("clicked"), this, &T::dw_source_clicked);
    rt::bindEvent(dw_source, QStringLiteral("mousemove"), this, &T::dw_source_mousemove);
    rt::bindEvent(dw_source, QStringLiteral("dragenter"), this, &T::dw_source_dragenter);
    rt::bindEvent(dw_source, QStringLiteral("dragwithin"), this, &T::dw_source_dragwithin);
    rt::bindEvent(dw_source, QStringLiteral("dragleave"), this, &T::dw_source_dragleave);
    rt::bindEvent(dw_source, QStringLiteral("dragdrop"), this, &T::dw_source_dragdrop);
    rt::bindEvent(dw_sort, QStringLiteral("clicked"), this, &T::dw_sort_clicked);
    rt::bindEvent(dw_sort, QStringLiteral("mousemove"), this, &T::dw_sort_mousemove);
    rt::bindEvent(dw_sort, QStringLiteral("dragenter"), this, &T::dw_sort_dragenter);
    rt::bindEvent(dw_sort, QStringLiteral("dragwithin"), this, &T::dw_sort_dragwithin);
    rt::bindEvent(dw_sort, QStringLiteral("dragleave"), this, &T::dw_sort_dragleave);
    rt::bindEvent(dw_sort, QStringLiteral("dragdrop"), this, &T::dw_sort_dragdrop);
}

void qarn_u_tab_dwsvr::cb_sort_ok_clicked()
{
    if (idw_parent && idw_parent->inv_sort)
        idw_parent->inv_sort->of_sort();
}

qint32 qarn_u_tab_dwsvr::dw_source_clicked(int, int, qint32 row, rt::ui::DwObjectRef*)
{
    sort_pressed(dw_source, row);
    return 0;
}
qint32 qarn_u_tab_dwsvr::dw_source_mousemove(quint32 flags, int, int)
{
    sort_mousemove(dw_source, flags);
    return 0;
}
qint32 qarn_u_tab_dwsvr::dw_source_dragenter(rt::ui::Visual* source)
{
    sort_dragover(dw_source, source);
    return 0;
}
qint32 qarn_u_tab_dwsvr::dw_source_dragwithin(rt::ui::Visual* source, qint32, rt::ui::DwObjectRef*)
{
    sort_dragover(dw_source, source);
    return 0;
}
qint32 qarn_u_tab_dwsvr::dw_source_dragleave(rt::ui::Visual* source)
{
    if (auto* dragged = qobject_cast<rt::ui::DataWindow*>(source))
        dragged->setDragIcon(kOutsideIcon);
    return 0;
}
qint32 qarn_u_tab_dwsvr::dw_source_dragdrop(rt::ui::Visual* source, qint32 row, rt::ui::DwObjectRef*)
{
    sort_dragdrop(dw_source, source, row);
    return 0;
}

qint32 qarn_u_tab_dwsvr::dw_sort_clicked(int, int, qint32 row, rt::ui::DwObjectRef*)
{
    sort_pressed(dw_sort, row);
    return 0;
}
qint32 qarn_u_tab_dwsvr::dw_sort_mousemove(quint32 flags, int, int)
{
    sort_mousemove(dw_sort, flags);
    return 0;
}
qint32 qarn_u_tab_dwsvr::dw_sort_dragenter(rt::ui::Visual* source)
{
    sort_dragover(dw_sort, source);
    return 0;
}
qint32 qarn_u_tab_dwsvr::dw_sort_dragwithin(rt::ui::Visual* source, qint32, rt::ui::DwObjectRef*)
{
    sort_dragover(dw_sort, source);
    return 0;
}
qint32 qarn_u_tab_dwsvr::dw_sort_dragleave(rt::ui::Visual* source) { return dw_source_dragleave(source); }
qint32 qarn_u_tab_dwsvr::dw_sort_dragdrop(rt::ui::Visual* source, qint32 row, rt::ui::DwObjectRef*)
{
    sort_dragdrop(dw_sort, source, row);
    return 0;
}

void qarn_u_tab_dwsvr::sort_pressed(rt::ui::DataWindow* list, qint32 row)
{
    ib_allowdrag = row > 0;
    if (ib_allowdrag)
        list->scrollToRow(row);
}

void qarn_u_tab_dwsvr::sort_mousemove(rt::ui::DataWindow* list, quint32 flags)
{
    // The left button alone; while a drag goes on the lists get no moves.
    if (flags != 1 || !ib_allowdrag || rt::ui::draggedObject())
        return;
    list->setDragIcon(list == dw_source ? kSourceIcon : kSortIcon);
    list->drag(rt::ui::DragMode::Begin);
}

void qarn_u_tab_dwsvr::sort_dragover(rt::ui::DataWindow* list, rt::ui::Visual* source)
{
    auto* dragged = qobject_cast<rt::ui::DataWindow*>(source);
    if (!dragged)
        return;
    const QString own = dragged == dw_source ? kSourceIcon : kSortIcon;
    if (dragged == list)
        dragged->setDragIcon(own);
    else if (dragged == dw_source || dragged == dw_sort)
        dragged->setDragIcon(kOtherListIcon);
    else
        dragged->setDragIcon(kOutsideIcon);
}

void qarn_u_tab_dwsvr::sort_dragdrop(rt::ui::DataWindow* list, rt::ui::Visual* source, qint32 row)
{
    rt::ui::DataWindow* from = list == dw_source ? dw_sort : dw_source;
    if (source != from)
        return;
    const long current = from->getRow();
    if (current <= 0)
        return;
    const QString ccolname = from->getItemString(current, QStringLiteral("ccolname"));
    const QString colname = from->getItemString(current, QStringLiteral("colname"));
    const QString coltype = from->getItemString(current, QStringLiteral("coltype"));
    const auto fill = [&](long added) {
        list->setItem(added, QStringLiteral("ccolname"), ccolname);
        list->setItem(added, QStringLiteral("colname"), colname);
        list->setItem(added, QStringLiteral("coltype"), coltype);
    };
    if (list == dw_sort) {
        // Listed once only: a column already among the keys stays where it is.
        for (long r = 1; r <= dw_sort->rowCount(); ++r)
            if (dw_sort->getItemString(r, QStringLiteral("colname")) == colname)
                return;
        const long added = dw_sort->insertRow(row > 0 ? row : 0);
        if (added <= 0)
            return;
        fill(added);
        dw_sort->setItem(added, QStringLiteral("ad"), QStringLiteral("A"));
        dw_source->deleteRow(current);
    } else {
        dw_sort->deleteRow(current);   // its direction goes with it
        const long added = dw_source->insertRow(0);
        if (added > 0)
            fill(added);
    }
}
