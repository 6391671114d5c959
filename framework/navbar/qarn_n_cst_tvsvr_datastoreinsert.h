// The tree filler of qarn_u_tv: builds a tree level by level from
// datastores. The tree creates it by its application-side name when its
// filler switch goes on, hands itself over with of_set_parent and forwards
// its levels (of_set_datastore), its posted build (qarn_after_constructor)
// and its first expansions (qarn_itempopulate) to it.
//
// Levels: each of_set_datastore appends one (the caller's datastore, kept
// by reference and never created, retrieved only as below, or destroyed
// here; a name of the caller's choice; the display and key columns; the
// two picture indexes), stored as given. Level k gives the items of tree
// level k + 1 (the root is tree level 1). Levels cannot be removed; one
// added after the build serves only items expanded later.
//
// The build (qarn_after_constructor) inserts the root as the last top-level
// item: the tree's root label and pictures, an expand button when there are
// levels. Then, with a valid gnv_app (its base service is switched on when
// off and left on), one child of the root per row of level 1's datastore as
// it stands (never retrieved here). Without levels or gnv_app the root
// stands alone. Each call builds another root.
//
// An item below the root: label the display column's value as text, data
// the key column's value (of its own type; null stays null), the level's
// pictures, an expand button while a deeper level exists. Its argument list
// is the root arguments (level 1's stored retrieve arguments up to the first
// null one), then its ancestors' keys from tree level 2 down, then its own
// key.
//
// The first expansion (qarn_itempopulate) of an item at tree level L >= 2
// for which a level L exists: that level's datastore gets the item's
// argument list as its leading stored retrieve arguments (the other slots
// keep theirs), retrieves with them (its result is not examined: the
// datastore reports database errors itself) and each row it then holds
// becomes a child of the item. Nothing for the root, an item without a
// record (one that other code inserted), a level's datastore that is gone,
// or without gnv_app.
//
// Records: one per item the filler inserted, holding its handle, its
// level's name and its argument list. A record is dropped as soon as the
// tree deletes its item (the tree's itemDeleted), so a handle that a tree
// hands out again never finds a stale record. An insertion the tree refuses
// leaves no record. of_get_dsname gives the level's name (a null string for
// the root and for an unknown handle); of_get_itemkeyarg copies the
// argument list (true), or leaves the array as it is (false).
#pragma once

#include "framework-ext/n_base.h"
#include "framework-ext/n_ds.h"
#include "framework/controls/qarn_u_tv.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>

class qarn_n_cst_tvsvr_datastoreinsert : public n_base {
    Q_OBJECT
public:
    // One level of the tree.
    struct dsattrib {
        QPointer<n_ds> ds;   // not owned
        QString dsname;
        QString dispcolname;
        QString keycolname;
        int pictureindex = 0;
        int selectedpictureindex = 0;
    };
    // One inserted item.
    struct itemattrib {
        qint64 handle = 0;
        QString dsname;
        rt::Args retrievearg;
    };

    explicit qarn_n_cst_tvsvr_datastoreinsert(QObject* parent = nullptr) : n_base(parent) {}

    // Keeps the tree that the filler fills and follows its deletions.
    Q_INVOKABLE void of_set_parent(qarn_u_tv* atv_parent);
    // Appends one level under the levels already held.
    Q_INVOKABLE virtual void of_set_datastore(n_ds* ads_parent, const QString& as_dsname, const QString& as_dispcolname,
                                              const QString& as_keycolname, int ai_pictureindex,
                                              int ai_selectedpictureindex);
    // Inserts the root item and the first level.
    Q_INVOKABLE virtual void qarn_after_constructor();
    // Inserts the children of the item being expanded.
    Q_INVOKABLE virtual void qarn_itempopulate(qint64 handle);
    // The name of the level an item came from.
    Q_INVOKABLE QString of_get_dsname(qint64 handle) const;
    // The argument list recorded for an item (a reference argument: called
    // in C++, not by name).
    virtual bool of_get_itemkeyarg(qint64 handle, rt::Args& aany_arg) const;

    QPointer<qarn_u_tv> itv_parent;  // not owned
    QList<dsattrib> ids_parent;
    QHash<qint64, itemattrib> istr_itemattrib;   // by item handle

private:
    // Inserts one child of `parent` per row of `level` (0-based), each with
    // `leading` followed by its key as its argument list.
    void insertRows(qint64 parent, qsizetype level, const rt::Args& leading);

    QMetaObject::Connection deletions_;
};
