#include "framework/controls/qarn_editcolumn.h"

#include "runtime/dw/datastore.h"
#include "runtime/dw/literal.h"
#include "runtime/ui/edits.h"

namespace {

// The column's width and the byte limit its edit gives (0 none); the
// column's caption set from `caption` when it has none of its own. False
// when the column is no text column with a width.
bool fitColumn(rt::dw::DataStore& ds, const QString& column, const QString& caption, int* width, int* bytes)
{
    const int col = ds.columnIndex(column);
    *width = col > 0 ? ds.textWidth(col) : 0;
    if (*width <= 0)
        return false;
    *bytes = qMax(0, ds.describe(column + QStringLiteral(".edit.limit")).toInt());
    const QString name = ds.column(col)->name;
    if (ds.columnCaption(col) == name) {
        if (const QString label = rt::dw::DataStore::shownCaption(caption); !label.isEmpty())
            ds.modify(name + QStringLiteral(".tag=") + rt::dw::quotedLiteral(label));
    }
    return true;
}

// The narrower of two byte limits, 0 being none.
int narrower(int own, int column)
{
    if (own <= 0)
        return column;
    return column > 0 ? qMin(own, column) : own;
}

// Either kind of plain edit: its character limit the column's width, its
// byte limit the narrower of its own and the column's edit limit.
template <typename Edit>
qint32 fitEdit(Edit& edit, rt::dw::DataStore& ds, const QString& column, const QString& caption)
{
    int width = 0, bytes = 0;
    if (!fitColumn(ds, column, caption, &width, &bytes))
        return -1;
    edit.setCharacterLimit(width);
    edit.setLimit(narrower(edit.limit(), bytes));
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
