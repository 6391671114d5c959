// The tree filler of qarn_u_tv: builds a tree level by level from
// datastores. The tree creates it by its application-side name when its
// filler switch goes on, hands itself over with of_set_parent and forwards
// its levels (of_set_datastore), its posted build (qarn_after_constructor)
// and its first expansions (qarn_itempopulate) to it.
//
// In this form the filler keeps only its tree: the levels, the build and
// the expansion do nothing, and of_get_itemkeyarg knows no item (false, the
// array left empty).
#pragma once

#include "framework-ext/n_base.h"
#include "framework-ext/n_ds.h"
#include "framework/qarn_u_tv.h"

#include <QList>
#include <QPointer>

class qarn_n_cst_tvsvr_datastoreinsert : public n_base {
    Q_OBJECT
public:
    explicit qarn_n_cst_tvsvr_datastoreinsert(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the tree that the filler fills.
    Q_INVOKABLE void of_set_parent(qarn_u_tv* atv_parent) { itv_parent = atv_parent; }
    // Appends one level under the levels already held.
    Q_INVOKABLE virtual void of_set_datastore(n_ds* ads_parent, const QString& as_dsname, const QString& as_dispcolname,
                                              const QString& as_keycolname, int ai_pictureindex,
                                              int ai_selectedpictureindex);
    // Inserts the root item and the first level.
    Q_INVOKABLE virtual void qarn_after_constructor();
    // Inserts the children of the item being expanded.
    Q_INVOKABLE virtual void qarn_itempopulate(qint64 handle);
    // The retrieve arguments recorded for an item; true when it is known
    // (a reference argument: called in C++, not by name).
    virtual bool of_get_itemkeyarg(qint64 handle, QList<rt::Value>& aany_arg);

    QPointer<qarn_u_tv> itv_parent;  // not owned
};
