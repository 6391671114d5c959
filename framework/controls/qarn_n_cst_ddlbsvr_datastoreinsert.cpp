/*
 * Fills a list box from a private copy of a datastore and later finds the row behind an item.
 * of_init copies and sorts the rows, then stamps each new item with the fill's serial number and
 * its row number. of_get_dsanyvalue reads the copy only when an item's stamp matches the latest
 * fill. The constructor event has to run first, because without the copy neither method does
 * anything.
 */
#include "framework/controls/qarn_n_cst_ddlbsvr_datastoreinsert.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "framework/controls/qarn_u_ddlb.h"

namespace {

// What a filled item carries: which fill added it and its row in the copy.
struct FilledRow {
    quint64 fill = 0;
    long row = 0;
};

// Serial numbers of fills, unique over all fillers of the run.
quint64 nextFill()
{
    // Raised before it is returned, so the first fill gets 1 and 0 stays free to mean that no fill
    // has run.
    static quint64 last = 0;
    return ++last;
}

}  // namespace

Q_DECLARE_METATYPE(FilledRow)

qarn_n_cst_ddlbsvr_datastoreinsert::~qarn_n_cst_ddlbsvr_datastoreinsert()
{
    // Deleted without its destructor event: the copy goes too.
    if (rt::isValid(ids_parent))
        rt::destroy(ids_parent.data());
}

void qarn_n_cst_ddlbsvr_datastoreinsert::constructor()
{
    ids_parent = rt::create<rt::dw::DataStore>();
}

void qarn_n_cst_ddlbsvr_datastoreinsert::destructor()
{
    if (rt::isValid(ids_parent))
        rt::destroy(ids_parent.data());
    // Cleared so that the C++ destructor, which runs later, finds no copy left to destroy.
    ids_parent = nullptr;
}

void qarn_n_cst_ddlbsvr_datastoreinsert::of_init(qarn_u_ddlb* addlb_parent, rt::dw::DataStore* ads_parent,
                                                  const QString& as_colname)
{
    if (!addlb_parent || !ads_parent || !rt::isValid(ids_parent))
        return;
    iddlb_parent = addlb_parent;
    // The parent's object as it stands (Modify included); the copy is empty.
    if (const rt::dw::Definition* def = ads_parent->definition())
        ids_parent->setDefinition(std::make_shared<rt::dw::Definition>(*def));
    else
        ids_parent->setDataObject(QString());
    if (ads_parent->rowCount() > 0)
        ads_parent->rowsCopy(1, ads_parent->rowCount(), rt::dw::Buffer::Primary, ids_parent.data(), 1,
                             rt::dw::Buffer::Primary);
    il_firstindex = iddlb_parent->totalItems();
    // Taken even if no item can be added below: the copy has already been replaced, so items of
    // the earlier fill must stop matching.
    fill_ = nextFill();
    // Sorting has to come before the loop, since the row numbers stored in the items would point
    // at other rows after a later sort.
    if (iddlb_parent->sorted()) {
        ids_parent->setSort(as_colname + QStringLiteral(" A"));
        ids_parent->sort();
    }
    const long rows = ids_parent->rowCount();
    n_cst_appbase* base = qarn_appbase();
    if (!base)
        return;
    for (long r = 1; r <= rows; ++r) {
        const int item = iddlb_parent->addItem(base->of_get_dwstringvalue(ids_parent.data(), qint32(r), as_colname));
        if (item >= 1)
            iddlb_parent->setItemData(item, QVariant::fromValue(FilledRow{fill_, r}));
    }
}

rt::Value qarn_n_cst_ddlbsvr_datastoreinsert::of_get_dsanyvalue(const QString& as_colname, int ai_index)
{
    if (!iddlb_parent || !rt::isValid(ids_parent) || fill_ == 0)
        return {};
    const QVariant data = iddlb_parent->itemData(ai_index);
    if (data.metaType() != QMetaType::fromType<FilledRow>())
        return {};
    const FilledRow filled = data.value<FilledRow>();
    if (filled.fill != fill_)
        return {};
    n_cst_appbase* base = qarn_appbase();
    if (!base)
        return {};
    return base->of_get_dwanyvalue(ids_parent.data(), qint32(filled.row), as_colname);
}
