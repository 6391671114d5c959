#include "framework/dwservices/qarn_n_cst_dwsvr_dropdownsearch.h"

#include "framework/dwservices/qarn_dwsvr.h"
#include "framework/dw/qarn_u_dw.h"
#include "runtime/strings.h"

namespace {

// The display text of the first child row whose display column begins with
// `typed` (letter case ignored); null when none does.
QString dddwCompletion(qarn_u_dw& dw, const QString& column, const QString& typed)
{
    rt::dw::DataStore* child = dw.getChild(column);
    if (!child)
        return {};
    const QString display = dw.describe(column + QStringLiteral(".DDDW.DisplayColumn"));
    const QString expression = QStringLiteral("Lower (Left (%1, %2)) = %3")
                                   .arg(display)
                                   .arg(rt::len(typed))
                                   .arg(qarn_dwsvr_quoted(rt::lower(typed)));
    const long found = child->find(expression, 0, child->rowCount());
    if (found < 1)
        return {};
    return child->getItemString(found, display);
}

// The display value of the first code-table entry that begins with `typed`
// (letter case ignored); null when none does.
QString ddlbCompletion(const qarn_u_dw& dw, const QString& column, const QString& typed)
{
    const qsizetype length = rt::len(typed);
    const QString wanted = rt::lower(typed);
    for (int n = 1;; ++n) {
        const QString entry = dw.getValue(column, n);
        if (entry.isEmpty())
            return {};
        if (rt::lower(rt::left(entry, length)) == wanted) {
            const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
            return tab < 0 ? entry : entry.left(tab);
        }
    }
}

}  // namespace

void qarn_n_cst_dwsvr_dropdownsearch::qarn_editchanged(qint32, rt::ui::DwObjectRef* dwo, const QString& data)
{
    if (!idw_parent || !dwo)
        return;
    const QString colname = dwo->name();
    const QString typed = data.isNull() ? QString(QLatin1String("")) : data;
    const qsizetype length = rt::len(typed);

    // A deletion: an emptied text (never a pick of the first entry), a
    // shorter text in the same column, or the last text again but for case.
    if (typed.isEmpty() || (colname == is_colname && length < rt::len(is_textprev))
        || rt::lower(typed) == rt::lower(is_textprev)) {
        is_textprev = QString(QLatin1String(""));
        return;
    }
    is_colname = colname;
    is_textprev = typed;

    const QString style = rt::lower(rt::trim(idw_parent->describe(colname + QStringLiteral(".Edit.Style"))));
    QString completion;
    if (style == QLatin1String("dddw"))
        completion = dddwCompletion(*idw_parent, colname, typed);
    else if (style == QLatin1String("ddlb"))
        completion = ddlbCompletion(*idw_parent, colname, typed);
    if (completion.isNull())
        return;

    idw_parent->setText(completion);
    const qsizetype full = rt::len(completion);
    if (full == length)
        idw_parent->selectText(int(full + 1), 0);
    else
        idw_parent->selectText(int(length + 1), int(full));
}
