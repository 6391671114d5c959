/*
 * Translates between the control's sort criteria text and rows in lists. of_init must run first,
 * since of_flash starts from the master list it fills; of_flash then moves each column named in
 * the criteria from the source list to the key list. of_sort goes the other way, building the text
 * from whatever the key list holds at that time. The lists are refilled in place and never
 * replaced, so the same datastores serve from constructor to destructor.
 */
#include "framework/dwservices/qarn_n_cst_dwsvr_sort.h"

#include "framework/dwservices/qarn_dwsvr.h"
#include "framework/dwservices/qarn_dwsvr_lists.h"
#include "framework/dw/qarn_u_dw.h"
#include "runtime/dw/datastore.h"
#include "runtime/strings.h"

#include <QStringList>

using rt::dw::Buffer;
using rt::dw::DataStore;

qint32 qarn_n_cst_dwsvr_sort::constructor()
{
    ids_source = qarn_dwsvr_create_list(QStringLiteral("d_dwsvr_sort_colname"));
    ids_oldsource = qarn_dwsvr_create_list(QStringLiteral("d_dwsvr_sort_colname"));
    ids_sort = qarn_dwsvr_create_list(QStringLiteral("d_dwsvr_sort"));
    return messageReturn();
}

qint32 qarn_n_cst_dwsvr_sort::destructor()
{
    qarn_dwsvr_destroy_list(ids_source);
    qarn_dwsvr_destroy_list(ids_oldsource);
    qarn_dwsvr_destroy_list(ids_sort);
    return messageReturn();
}

void qarn_n_cst_dwsvr_sort::of_init(qarn_u_dw* adw_parent)
{
    idw_parent = adw_parent;
    // Without a valid control the fill gets an empty object name.
    qarn_dwsvr_fill_colnames(ids_oldsource, rt::isValid(adw_parent) ? adw_parent->dataObject() : QString());
}

void qarn_n_cst_dwsvr_sort::of_flash()
{
    if (!rt::isValid(ids_source.data()) || !rt::isValid(ids_sort.data()) || !rt::isValid(ids_oldsource.data()))
        return;
    ids_source->reset();
    // Copying leaves the master list whole, so every of_flash can start again from the full set of
    // columns.
    if (ids_oldsource->rowCount() > 0)
        ids_oldsource->rowsCopy(1, ids_oldsource->rowCount(), Buffer::Primary, ids_source, 1, Buffer::Primary);
    ids_sort->reset();
    if (!rt::isValid(idw_parent.data()))
        return;

    QString remaining = idw_parent->describe(QStringLiteral("DataWindow.Table.Sort"));
    bool more = true;
    // Each turn cuts off one item. For "tkt_no A, sale_date D" the first comma is at 8, so the
    // item is "tkt_no A" and the rest is trimmed to "sale_date D"; the blank at 6 then splits the
    // item into the name tkt_no and the direction A. The turn that finds no comma takes the whole
    // rest and is the last.
    while (more) {
        remaining = rt::trim(remaining);
        const qsizetype comma = remaining.indexOf(QLatin1Char(','));
        more = comma >= 0;
        const QString item = more ? remaining.left(comma) : remaining;
        remaining = more ? remaining.mid(comma + 1) : QString();
        const qsizetype blank = item.indexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        const QString name = rt::trim(item.left(blank));
        const QString direction = rt::upper(rt::trim(item.mid(blank + 1)));
        // The count is read anew each turn because every accepted key removes a row; an emptied
        // list is not searched.
        const long count = ids_source->rowCount();
        const long found =
            count > 0 ? ids_source->find(QStringLiteral("colname=") + qarn_dwsvr_quoted(name), 1, count) : 0;
        if (found <= 0)
            continue;
        // Caption and type must be read before the row is deleted, as they are carried over to the
        // key row.
        const QString caption = ids_source->getItemString(found, QStringLiteral("ccolname"));
        const QString type = ids_source->getItemString(found, QStringLiteral("coltype"));
        ids_source->deleteRow(found);
        // Row 0 means append, which keeps the keys in the order of the criteria.
        const long row = ids_sort->insertRow(0);
        ids_sort->setItem(row, QStringLiteral("ccolname"), caption);
        ids_sort->setItem(row, QStringLiteral("colname"), name);
        ids_sort->setItem(row, QStringLiteral("coltype"), type);
        ids_sort->setItem(row, QStringLiteral("ad"), direction);
    }
}

void qarn_n_cst_dwsvr_sort::of_sort()
{
    // An edit still pending in the key list is accepted first, so the newest choice counts; if it
    // is refused, the control keeps its present order.
    if (!rt::isValid(ids_sort.data()) || !rt::isValid(idw_parent.data()) || ids_sort->acceptText() != 1)
        return;
    // Only names of the control's own columns reach its criteria, whatever
    // the shared rows were given.
    QStringList keys;
    for (long r = 1; r <= ids_sort->rowCount(); ++r) {
        const QString name = ids_sort->getItemString(r, QStringLiteral("colname"));
        if (idw_parent->dataStore()->columnIndex(name) <= 0)
            continue;
        keys << name + QLatin1Char(' ') + ids_sort->getItemString(r, QStringLiteral("ad"));
    }
    idw_parent->setRedraw(false);
    // With no keys left this sets an empty criteria text. setSort only stores the criteria; the
    // rows move in the sort call after it.
    idw_parent->setSort(keys.join(QLatin1Char(',')));
    idw_parent->sort();
    idw_parent->setRedraw(true);
    if (idw_parent->rowCount() > 0)
        idw_parent->triggerEvent(QStringLiteral("rowfocuschanged"), {qint32(idw_parent->getRow())});
}
