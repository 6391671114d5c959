// The framework's tree view, on the runtime's TreeView, with the pictures
// "Custom039!" (1) and "Custom050!" (2), 9-point "宋体" and a lowered border.
// The control makes no items of its own; it adds:
// - a filler service, n_cst_tvsvr_datastoreinsert, switched on and off with
//   of_set_datastoreinsertsvr and owned by the control (inv_datastoreinsert;
//   switching off or destroying the control destroys it with its levels).
//   of_set_datastore hands a level to it while it is on and is ignored
//   while it is off. The constructor event posts qarn_after_constructor,
//   which runs after every constructor script (the business descendant's
//   and the window's) and triggers the filler's qarn_after_constructor, the
//   one build of the tree; itempopulate triggers the filler's
//   qarn_itempopulate. Both only while of_is_datastoreinsertsvr gives true;
//   otherwise the tree stays as it is, without even a root item;
// - the root item's label and pictures, which the filler reads when it
//   builds (setting them later does not change a root already built);
// - a right click (rightclicked, any item handle, 0 included) pops the tree
//   menu m_tv by the protocol of qarn_popmenu.h (nothing without a valid
//   gnv_app or while the pop-up flag is off); the item under the pointer is
//   neither selected nor changed first.
// The runtime events that this class answers give the message object's
// ReturnValue (0 without one).
#pragma once

#include "framework-ext/n_ds.h"
#include "framework/base/qarn_base.h"
#include "runtime/ui/tree.h"

#include <QPointer>

class n_cst_tvsvr_datastoreinsert;

class qarn_u_tv : public rt::ui::TreeView, public qarn_base {
    Q_OBJECT
public:
    explicit qarn_u_tv(QObject* parent = nullptr);
    ~qarn_u_tv() override;

    // The filler -----------------------------------------------------------
    // true: creates the filler when there is none (an existing one keeps its
    // levels); false: destroys it. The switch takes the argument either way.
    Q_INVOKABLE void of_set_datastoreinsertsvr(bool ab_datastoreinsertsvr);
    Q_INVOKABLE bool of_is_datastoreinsertsvr() const;
    Q_INVOKABLE void of_set_datastore(n_ds* ads_parent, const QString& as_dsname, const QString& as_dispcolname,
                                      const QString& as_keycolname, int ai_pictureindex, int ai_selectedpictureindex);

    // The root item --------------------------------------------------------
    Q_INVOKABLE void of_set_rootlabel(const QString& as_rootlabel, int ai_root_pictureindex,
                                      int ai_root_selectedpictureindex);
    Q_INVOKABLE QString of_get_rootlabel() const { return is_rootlabel; }
    Q_INVOKABLE int of_get_root_pictureindex() const { return ii_root_pictureindex; }
    Q_INVOKABLE int of_get_root_selectedpictureindex() const { return ii_root_selectedpictureindex; }

    Q_INVOKABLE void of_set_allowpopmenu(bool ab_allowpopmenu) { ib_allowpopmenu = ab_allowpopmenu; }
    Q_INVOKABLE bool of_is_allowpopmenu() const { return ib_allowpopmenu; }

    // Events ---------------------------------------------------------------
    // Builds the tree through the filler.
    Q_INVOKABLE virtual void qarn_after_constructor();
    // Posts qarn_after_constructor.
    Q_INVOKABLE qint32 constructor();
    // Switches the filler off.
    Q_INVOKABLE qint32 destructor();
    Q_INVOKABLE qint32 itempopulate(qint64 handle);
    Q_INVOKABLE qint32 rightclicked(qint64 handle);

    QPointer<n_cst_tvsvr_datastoreinsert> inv_datastoreinsert;  // owned

protected:
    bool ib_datastoreinsertsvr = false;
    bool ib_allowpopmenu = true;
    QString is_rootlabel = QStringLiteral("请先设置本项名称");
    int ii_root_pictureindex = 1;
    int ii_root_selectedpictureindex = 1;
};
