#include "framework/controls/qarn_editcolumn.h"

#include "runtime/dw/datastore.h"
#include "runtime/dw/literal.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/lists.h"

namespace {

// The column's width and the byte limit its edit gives (0 none); the
// column's caption set from `caption` when it has none of its own. *named
// gets the name the clerk knows the edit by: its label, else the column's
// caption. False when the column is no text column with a width.
bool fitColumn(rt::dw::DataStore& ds, const QString& column, const QString& caption, int* width, int* bytes,
               QString* named)
{
    const int col = ds.columnIndex(column);
    *width = col > 0 ? ds.textWidth(col) : 0;
    if (*width <= 0)
        return false;
    *bytes = qMax(0, ds.describe(column + QStringLiteral(".edit.limit")).toInt());
    const QString name = ds.column(col)->name;
    const QString label = rt::dw::DataStore::shownCaption(caption);
    if (ds.columnCaption(col) == name && !label.isEmpty())
        ds.modify(name + QStringLiteral(".tag=") + rt::dw::quotedLiteral(label));
    *named = label.isEmpty() ? ds.columnCaption(col) : label;
    return true;
}

// The narrower of two byte limits, 0 being none.
int narrower(int own, int column)
{
    if (own <= 0)
        return column;
    return column > 0 ? qMin(own, column) : own;
}

// Either kind of plain edit, or a list's edit field: its character limit the column's width, its
// byte limit the narrower of its own and the column's edit limit, and the
// name a cut paste names.
template <typename Edit>
qint32 fitEdit(Edit& edit, rt::dw::DataStore& ds, const QString& column, const QString& caption)
{
    int width = 0, bytes = 0;
    QString named;
    if (!fitColumn(ds, column, caption, &width, &bytes, &named))
        return -1;
    edit.setCharacterLimit(width);
    edit.setLimit(narrower(edit.limit(), bytes));
    edit.setFieldCaption(named);
    return 1;
}

}  // namespace

qint32 qarn_fit_edit_to_column(rt::ui::SingleLineEdit& edit, rt::dw::DataStore& ds, const QString& column,
                               const QString& caption)
{
    return fitEdit(edit, ds, column, caption);
}

qint32 qarn_fit_edit_to_column(rt::ui::MultiLineEdit& edit, rt::dw::DataStore& ds, const QString& column,
                               const QString& caption)
{
    return fitEdit(edit, ds, column, caption);
}

qint32 qarn_fit_edit_to_column(rt::ui::DropDownListBox& list, rt::dw::DataStore& ds, const QString& column,
                               const QString& caption)
{
    return fitEdit(list, ds, column, caption);
}
