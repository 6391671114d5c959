// A tree view read as the operator sees it (its items by label):
//
//     const qint64 top = testsupport::treeRoot(w->tv_1);
//     testsupport::treeLabels(w->tv_1, top);            // the children's labels, in order
//     testsupport::treeChild(w->tv_1, top, "业务部");    // the first child of that label, 0 when none
//
// Only the items the tree holds now are read: a parent not expanded yet may
// hold none.
#pragma once

#include "framework-ext/u_tv.h"
#include "runtime/ui/tree.h"

#include <QStringList>

namespace testsupport {

inline qint64 treeRoot(const u_tv* tv) { return tv->findItem(rt::ui::TreeView::RootTreeItem, 0); }

inline QStringList treeLabels(const u_tv* tv, qint64 parent)
{
    QStringList out;
    for (qint64 h = tv->findItem(rt::ui::TreeView::ChildTreeItem, parent); h > 0;
         h = tv->findItem(rt::ui::TreeView::NextTreeItem, h)) {
        rt::ui::TreeViewItem item;
        tv->getItem(h, item);
        out << item.label;
    }
    return out;
}

inline qint64 treeChild(const u_tv* tv, qint64 parent, const QString& label)
{
    for (qint64 h = tv->findItem(rt::ui::TreeView::ChildTreeItem, parent); h > 0;
         h = tv->findItem(rt::ui::TreeView::NextTreeItem, h)) {
        rt::ui::TreeViewItem item;
        tv->getItem(h, item);
        if (item.label == label)
            return h;
    }
    return 0;
}

}  // namespace testsupport
