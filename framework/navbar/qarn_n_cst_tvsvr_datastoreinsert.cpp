/*
 * Fills a tree level by level from datastores that the caller supplies. The build inserts the root
 * and the first level's rows as they stand; a later expansion retrieves the next level's datastore
 * with the argument list recorded for the expanded item. Both end in insertRows, which writes
 * those records, so each expansion depends on the insertion before it. The tree has to be set
 * before the build, and the levels meant to show under the root appended before it.
 */
#include "framework/navbar/qarn_n_cst_tvsvr_datastoreinsert.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"

using rt::ui::TreeViewItem;

void qarn_n_cst_tvsvr_datastoreinsert::of_set_parent(qarn_u_tv* atv_parent)
{
    // The old connection goes first, so that a former tree's deletions cannot remove records of
    // equal handles in the new one.
    disconnect(deletions_);
    itv_parent = atv_parent;
    if (atv_parent)
        deletions_ = connect(atv_parent, &rt::ui::TreeView::itemDeleted, this,
                             [this](qint64 handle) { istr_itemattrib.remove(handle); });
}

void qarn_n_cst_tvsvr_datastoreinsert::of_set_datastore(n_ds* ads_parent, const QString& as_dsname,
                                                        const QString& as_dispcolname, const QString& as_keycolname,
                                                        int ai_pictureindex, int ai_selectedpictureindex)
{
    ids_parent.append({ads_parent, as_dsname, as_dispcolname, as_keycolname, ai_pictureindex,
                       ai_selectedpictureindex});
}

void qarn_n_cst_tvsvr_datastoreinsert::qarn_after_constructor()
{
    if (!rt::isValid(itv_parent))
        return;
    TreeViewItem root;
    root.label = itv_parent->of_get_rootlabel();
    root.pictureIndex = itv_parent->of_get_root_pictureindex();
    root.selectedPictureIndex = itv_parent->of_get_root_selectedpictureindex();
    root.children = !ids_parent.isEmpty();
    const qint64 rootHandle = itv_parent->insertItemLast(0, root);
    if (ids_parent.isEmpty() || rootHandle <= 0 || !qarn_appbase())
        return;

    rt::Args rootArgs;
    if (n_ds* first = ids_parent.first().ds) {
        for (const rt::Value& arg : first->iany_retrievearg) {
            if (arg.isNull())
                break;
            rootArgs.push_back(arg);
        }
    }
    insertRows(rootHandle, 0, rootArgs);
}

void qarn_n_cst_tvsvr_datastoreinsert::qarn_itempopulate(qint64 handle)
{
    if (!rt::isValid(itv_parent))
        return;
    TreeViewItem item;
    if (itv_parent->getItem(handle, item) == -1)
        return;
    // An item at tree level L gets its children from index L - 1: one at level 2 reads
    // ids_parent[1], so at least two levels must exist. Index 0 served the root during the build.
    const int layer = item.level;
    if (layer <= 1 || ids_parent.size() < layer)
        return;
    const auto record = istr_itemattrib.constFind(handle);
    if (record == istr_itemattrib.cend() || !qarn_appbase())
        return;
    // Copied, because insertRows adds to the hash and the iterator may not outlive that.
    const rt::Args args = record->retrievearg;
    n_ds* ds = ids_parent[layer - 1].ds;
    if (!rt::isValid(ds))
        return;
    ds->of_set_retrievearg(args);
    ds->of_retrieve();
    insertRows(handle, layer - 1, args);
}

void qarn_n_cst_tvsvr_datastoreinsert::insertRows(qint64 parent, qsizetype level, const rt::Args& leading)
{
    const dsattrib& attrib = ids_parent[level];
    const QPointer<n_ds> ds = attrib.ds;
    n_cst_appbase* base = qarn_appbase();
    if (!rt::isValid(ds) || !base)
        return;
    // Copies: an item's events may add levels while the rows go in.
    const QString dsname = attrib.dsname;
    const QString dispcolname = attrib.dispcolname;
    const QString keycolname = attrib.keycolname;
    TreeViewItem item;
    item.pictureIndex = attrib.pictureindex;
    item.selectedPictureIndex = attrib.selectedpictureindex;
    item.children = level + 1 < ids_parent.size();
    rt::Args args = leading;
    // One extra slot at the end takes each row's key in turn: with leading {5} and keys 7 and 8
    // the records hold {5, 7} and {5, 8}.
    args.emplace_back();
    const long rows = ds->rowCount();
    // The row count is read once, but the tree and the datastore are tested again before each row,
    // since handlers run by an insertion may destroy them.
    for (long r = 1; r <= rows && rt::isValid(itv_parent) && rt::isValid(ds); ++r) {
        item.label = base->of_get_dwstringvalue(ds.data(), qint32(r), dispcolname);
        item.data = base->of_get_dwanyvalue(ds.data(), qint32(r), keycolname);
        const qint64 handle = itv_parent->insertItemLast(parent, item);
        if (handle <= 0)
            continue;
        args.back() = item.data;
        istr_itemattrib.insert(handle, {handle, dsname, args});
    }
}

QString qarn_n_cst_tvsvr_datastoreinsert::of_get_dsname(qint64 handle) const
{
    const auto record = istr_itemattrib.constFind(handle);
    return record == istr_itemattrib.cend() ? QString() : record->dsname;
}

bool qarn_n_cst_tvsvr_datastoreinsert::of_get_itemkeyarg(qint64 handle, rt::Args& aany_arg) const
{
    const auto record = istr_itemattrib.constFind(handle);
    if (record == istr_itemattrib.cend())
        return false;
    aany_arg = record->retrievearg;
    return true;
}
