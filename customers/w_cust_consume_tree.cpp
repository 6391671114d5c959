// The consumption sheet's tree of companies and their cards (see
// w_cust_consume.h): read once as the sheet is created, built in one pass.
#include "customers/w_cust_consume.h"

#include "runtime/events.h"
#include "runtime/object.h"
#include "runtime/ui/tree.h"
#include "shell/orvex_globals.h"

#include <QHash>

namespace {

// Item levels of the tree, and their pictures (cards have none).
constexpr int kCoTreeRootLevel = 1;
// An item's level follows from where it is inserted: the root goes in under handle 0 and gets
// level 1, so an item under the root has level 2 and one below that level 3.
// tv_1_selectionchanging tells the kinds apart by this number alone.
constexpr int kCoTreeCompanyLevel = 2;
constexpr int kCoTreeCardLevel = 3;

// Hands back a list already read, or null when the store cannot be created, so users test the
// pointer. The data object and the connection are set before of_retrieve because the read depends
// on both.
n_ds* coTreeList(const QString& dataObject)
{
    n_ds* ds = rt::create<n_ds>();
    if (!ds)
        return nullptr;
    ds->setDataObject(dataObject);
    ds->of_settransobject(sqlca.data());
    ds->of_retrieve();
    return ds;
}

// Both pictures are the same, so an item's icon does not change when it is chosen.
rt::ui::TreeViewItem coTreeItem(const QString& label, const rt::Value& data, int picture)
{
    rt::ui::TreeViewItem item;
    item.label = label;
    item.data = data;
    item.pictureIndex = picture;
    item.selectedPictureIndex = picture;
    return item;
}

}  // namespace

// The sorting must come before ue_tv_set: items are appended in row order, so the order of the
// rows becomes the order of the tree.
void w_cust_consume::tv_1_constructor()
{
    ids_co = coTreeList(QStringLiteral("dw_co_tree_all"));
    ids_co_contacter = coTreeList(QStringLiteral("dw_co_contacter_tree_all"));
    if (ids_co) {
        ids_co->setSort(QStringLiteral("co_no A"));
        ids_co->sort();
    }
    if (ids_co_contacter) {
        ids_co_contacter->setSort(QStringLiteral("card_no A"));
        ids_co_contacter->sort();
    }
    ue_tv_set();
}

void w_cust_consume::ue_tv_set()
{
    if (!tv_1)
        return;
    tv_1->setRedraw(false);
    // Emptying first lets a repeated call rebuild the tree rather than add a second root.
    tv_1->deleteItem(0);
    const qint64 root = tv_1->insertItemLast(
        0, coTreeItem(QStringLiteral("公司及联系人"), rt::Value::null(rt::Type::String), 1));
    // The cards of each company, in card-number order: one pass over the
    // card list, matched by the company number's value (a card of no
    // company, or of one not listed, is never looked at again).
    QHash<QString, QList<long>> cardsOf;
    if (ids_co_contacter) {
        const long cards = ids_co_contacter->rowCount();
        for (long r = 1; r <= cards; ++r) {
            const rt::Value co = ids_co_contacter->getItem(r, QStringLiteral("co_no"));
            // Rows with co_no "A", "B", "A" give A the list 1, 3 and B the list 2; each list
            // rises, which keeps the card order.
            if (!co.isNull())
                cardsOf[co.toString()].append(r);
        }
    }
    if (ids_co) {
        const long companies = ids_co->rowCount();
        for (long r = 1; r <= companies; ++r) {
            const QString co_no = ids_co->getItemString(r, QStringLiteral("co_no"));
            const qint64 company = tv_1->insertItemLast(
                root, coTreeItem(ids_co->getItemString(r, QStringLiteral("view_co")), rt::Value(co_no), 2));
            // constFind adds nothing to the hash, where operator[] would insert an empty list for
            // a company without cards.
            const auto found = cardsOf.constFind(co_no);
            if (found == cardsOf.constEnd())
                continue;
            for (long card : *found) {
                // ids_co_contacter needs no test here, since cardsOf has entries only when that
                // list exists.
                tv_1->insertItemLast(
                    company,
                    coTreeItem(ids_co_contacter->getItemString(card, QStringLiteral("view_contacter")),
                               rt::Value(ids_co_contacter->getItemString(card, QStringLiteral("card_no"))), 3));
            }
        }
    }
    tv_1->setRedraw(true);
}

qint32 w_cust_consume::tv_1_selectionchanging(qint64, qint64 newhandle)
{
    // Cleared before the lookup, so an item that cannot be read leaves no earlier company chosen.
    is_co_no = rt::Value::null(rt::Type::String);
    rt::ui::TreeViewItem item;
    if (!tv_1 || tv_1->getItem(newhandle, item) != 1)
        return 0;
    switch (item.level) {
    case kCoTreeCompanyLevel:
        is_co_no = rt::Value(item.data.toString());
        if_co_card = QStringLiteral("CO");
        if (cb_ok)
            cb_ok->setEnabled(true);
        break;
    case kCoTreeCardLevel:
        if_co_card = QStringLiteral("CARD");
        if (cb_ok)
            cb_ok->setEnabled(false);
        break;
    case kCoTreeRootLevel:
    default: break;
    }
    return 0;
}

void w_cust_consume::tv_1_destructor()
{
    if (tv_1)
        tv_1->destructor();
    // The loop takes the members' addresses, so it works on the guarded pointers themselves; a
    // store already gone fails isValid and is skipped.
    for (QPointer<n_ds>* ds : {&ids_co, &ids_co_contacter}) {
        if (rt::isValid(ds->data()))
            rt::destroy(ds->data());
    }
}
