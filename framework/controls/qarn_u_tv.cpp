/*
 * Connects the tree view to an optional filler object that supplies its items. Level definitions
 * and tree events are handed on only when of_is_datastoreinsertsvr holds. The order of calls
 * matters: the filler has to be switched on before of_set_datastore, and the levels and root label
 * have to be in place before the posted qarn_after_constructor runs, since that event starts the
 * build.
 */
#include "framework/controls/qarn_u_tv.h"

#include "framework-ext/n_cst_tvsvr_datastoreinsert.h"
#include "framework/menus/qarn_popmenu.h"
#include "runtime/ui/appearance.h"

qarn_u_tv::qarn_u_tv(QObject* parent) : rt::ui::TreeView(parent)
{
    addPicture(QStringLiteral("Custom039!"));
    addPicture(QStringLiteral("Custom050!"));
    setFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -9, 400);
    setBorderStyle(int(rt::ui::BorderStyle::Lowered));
}

qarn_u_tv::~qarn_u_tv()
{
    // A control deleted without its destructor event takes its filler too.
    if (rt::isValid(inv_datastoreinsert))
        rt::destroy(inv_datastoreinsert.data());
}

void qarn_u_tv::of_set_datastoreinsertsvr(bool ab_datastoreinsertsvr)
{
    if (ab_datastoreinsertsvr) {
        if (!rt::isValid(inv_datastoreinsert)) {
            // The cast gives null when the created object is of another type, and of_set_parent is
            // then skipped.
            inv_datastoreinsert = qobject_cast<n_cst_tvsvr_datastoreinsert*>(
                rt::create(QStringLiteral("n_cst_tvsvr_datastoreinsert")));
            if (inv_datastoreinsert)
                inv_datastoreinsert->of_set_parent(this);
        }
    } else if (rt::isValid(inv_datastoreinsert)) {
        rt::destroy(inv_datastoreinsert.data());
        inv_datastoreinsert = nullptr;
    }
    // Stored even when no filler could be created, which is why of_is_datastoreinsertsvr tests the
    // object as well as the switch.
    ib_datastoreinsertsvr = ab_datastoreinsertsvr;
}

bool qarn_u_tv::of_is_datastoreinsertsvr() const { return ib_datastoreinsertsvr && rt::isValid(inv_datastoreinsert); }

void qarn_u_tv::of_set_datastore(n_ds* ads_parent, const QString& as_dsname, const QString& as_dispcolname,
                                 const QString& as_keycolname, int ai_pictureindex, int ai_selectedpictureindex)
{
    if (of_is_datastoreinsertsvr())
        inv_datastoreinsert->of_set_datastore(ads_parent, as_dsname, as_dispcolname, as_keycolname, ai_pictureindex,
                                              ai_selectedpictureindex);
}

void qarn_u_tv::of_set_rootlabel(const QString& as_rootlabel, int ai_root_pictureindex,
                                 int ai_root_selectedpictureindex)
{
    is_rootlabel = as_rootlabel;
    ii_root_pictureindex = ai_root_pictureindex;
    ii_root_selectedpictureindex = ai_root_selectedpictureindex;
}

void qarn_u_tv::qarn_after_constructor()
{
    if (of_is_datastoreinsertsvr())
        inv_datastoreinsert->triggerEvent(QStringLiteral("qarn_after_constructor"));
}

qint32 qarn_u_tv::constructor()
{
    postEvent(QStringLiteral("qarn_after_constructor"));
    return messageReturn();
}

qint32 qarn_u_tv::destructor()
{
    // After this the C++ destructor finds no valid filler and has nothing left to destroy.
    of_set_datastoreinsertsvr(false);
    return messageReturn();
}

qint32 qarn_u_tv::itempopulate(qint64 handle)
{
    if (of_is_datastoreinsertsvr())
        inv_datastoreinsert->triggerEvent(QStringLiteral("qarn_itempopulate"), {rt::Value(handle)});
    return messageReturn();
}

qint32 qarn_u_tv::rightclicked(qint64 handle)
{
    // The handle is handed on as the menu's argument without a check, so 0 passes through too.
    qarn_popmenu(this, of_is_allowpopmenu(), QStringLiteral("m_tv"), {rt::Value(handle)},
                 QStringLiteral("m_tvproperties"));
    return messageReturn();
}
