/*
 * Shows and hides the columns of a control by comparing a list of flags with the control's live
 * column widths. The list has to exist first: constructor builds it, of_init then binds the
 * control and fills it, and destructor frees it. From there data runs two ways: of_set_select
 * pushes the flags to the control, while of_flash pulls the control's state back into the flags.
 * Both read the live width through currentWidth, which checks nothing itself, so both return early
 * unless list and control are valid.
 */
#include "framework/dwservices/qarn_n_cst_dwsvr_colselect.h"

#include "framework/dwservices/qarn_dwsvr.h"
#include "framework/dwservices/qarn_dwsvr_lists.h"
#include "framework/dw/qarn_u_dw.h"
#include "runtime/dw/datastore.h"
#include "runtime/strings.h"

using rt::dw::DataStore;

namespace {
const QString kColname = QStringLiteral("colname");
const QString kSelect = QStringLiteral("is_select");
const QString kWidth = QStringLiteral("width");
} // namespace

qint32 qarn_n_cst_dwsvr_colselect::constructor()
{
    ids_colselect = qarn_dwsvr_create_list(QStringLiteral("d_dwsvr_colselect"));
    return messageReturn();
}

qint32 qarn_n_cst_dwsvr_colselect::destructor()
{
    qarn_dwsvr_destroy_list(ids_colselect);
    return messageReturn();
}

void qarn_n_cst_dwsvr_colselect::of_init(qarn_u_dw* adw_parent)
{
    idw_parent = adw_parent;
    if (!rt::isValid(ids_colselect.data()))
        return;
    // The old rows go first, because of_init may run again for another control.
    ids_colselect->reset();
    const QString dataobject = rt::isValid(adw_parent) ? adw_parent->dataObject() : QString();
    for (const qarn_dwsvr_column& column : qarn_dwsvr_columns(dataobject)) {
        const long row = ids_colselect->insertRow(0);
        ids_colselect->setItem(row, QStringLiteral("ccolname"), column.caption);
        ids_colselect->setItem(row, kColname, column.name);
        ids_colselect->setItem(row, kWidth, column.width);
        ids_colselect->setItem(row, kSelect, QStringLiteral("1"));
    }
}

qint32 qarn_n_cst_dwsvr_colselect::currentWidth(const QString& colname) const
{
    return rt::toLong(idw_parent->describe(colname + QStringLiteral(".width")));
}

void qarn_n_cst_dwsvr_colselect::of_flash()
{
    if (!rt::isValid(ids_colselect.data()) || !rt::isValid(idw_parent.data()))
        return;
    // The control wins here, so a choice not yet applied is lost: a row just set to "0" whose
    // column is still 300 wide goes back to "1". of_set_select has to run first for the choice to
    // take effect.
    for (long r = 1; r <= ids_colselect->rowCount(); ++r) {
        const qint32 width = currentWidth(ids_colselect->getItemString(r, kColname));
        const QString flag = ids_colselect->getItemString(r, kSelect);
        if (flag == QLatin1String("1") && width == 0)
            ids_colselect->setItem(r, kSelect, QStringLiteral("0"));
        else if (flag == QLatin1String("0") && width > 0)
            ids_colselect->setItem(r, kSelect, QStringLiteral("1"));
    }
}

void qarn_n_cst_dwsvr_colselect::of_set_select()
{
    if (!rt::isValid(ids_colselect.data()) || !rt::isValid(idw_parent.data()))
        return;
    for (long r = 1; r <= ids_colselect->rowCount(); ++r) {
        const QString name = ids_colselect->getItemString(r, kColname);
        const qint32 width = currentWidth(name);
        const QString flag = ids_colselect->getItemString(r, kSelect);
        QString text;
        // With flag "1", live width 0 and a listed width of 320, the text ends in ".width=320".
        // Rows whose flag and width already agree reach the continue and send no Modify.
        if (flag == QLatin1String("1") && width == 0)
            text = name + QStringLiteral(".width=") + QString::number(ids_colselect->getItem(r, kWidth).toLong());
        else if (flag == QLatin1String("0") && width > 0)
            text = name + QStringLiteral(".width=0");
        else
            continue;
        // The service changes widths only: nothing in a row can turn the
        // text into another assignment.
        idw_parent->modify(text, [&name](const QString& object, const QString& property) {
            return property == QLatin1String("width") && object == name;
        });
    }
}
