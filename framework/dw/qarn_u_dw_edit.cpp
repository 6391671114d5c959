// The DataWindow control while the operator edits: Enter as Tab, the check
// of changed items with its hooks, type-ahead, and the column helpers.
#include "framework/dw/qarn_u_dw.h"

#include "framework/dw/qarn_dwds.h"

#include "framework-ext/n_cst_dwsvr_dropdownsearch.h"
#include "runtime/events.h"
#include "runtime/strings.h"

namespace {

// A value typed into a column that is not of text and left empty is null.
bool isNullEntry(const rt::dw::DataStore& ds, const QString& column, const QString& data)
{
    // When no such column is found the answer is false, so the value still has to pass the list
    // check.
    const rt::dw::Column* c = ds.column(ds.columnIndex(column));
    return data.isEmpty() && c && c->type.valueType != rt::Type::String;
}

// The value is in the drop-down DataWindow's data column, compared as a
// value of the column's type.
bool inDropDownDataWindow(qarn_u_dw& dw, const QString& column, const QString& data)
{
    rt::dw::DataStore* child = dw.getChild(column);
    if (!child)
        return true;   // nothing to check against
    const int dataColumn = child->columnIndex(dw.describe(column + QStringLiteral(".DDDW.DataColumn")).trimmed());
    rt::Value typed;
    const rt::dw::DataStore* ds = dw.dataStore();
    // The typed text is converted once to the column's type and then compared with each child row.
    // Text that does not convert, or a data column the child does not have, counts as no match, so
    // the entry is refused.
    if (dataColumn <= 0 || !ds->toColumnValue(ds->columnIndex(column), rt::Value(data), &typed))
        return false;
    for (long row = 1; row <= child->rowCount(); ++row)
        if (child->getItem(row, dataColumn).eq(typed).toBool())
            return true;
    return false;
}

// The value is the stored value of an entry of the column's code table
// ("display<TAB>stored"; an entry without a tab is stored as it stands).
bool inCodeTable(const qarn_u_dw& dw, const QString& column, const QString& data)
{
    // Entries are numbered from 1, and the first empty answer ends the table. That is the loop's
    // only way out without a match.
    for (int index = 1;; ++index) {
        const QString entry = dw.getValue(column, index);
        if (entry.isEmpty())
            return false;
        const int tab = entry.indexOf(QLatin1Char('\t'));
        // With the entry "Yes<TAB>Y" the tab is at 3, so mid(4) gives "Y" and only "Y" matches,
        // not "Yes". The comparison is on text and respects case.
        if ((tab < 0 ? entry : entry.mid(tab + 1)) == data)
            return true;
    }
}

}  // namespace

// Enter ---------------------------------------------------------------------------

qint32 qarn_u_dw::processenter()
{
    // Goes through the event by name, so a handler attached to qarn_dwnenter takes part; no answer
    // counts as 0.
    return rt::trigger<qint32>(this, QStringLiteral("qarn_dwnenter")).value_or(0);
}

qint32 qarn_u_dw::qarn_dwnenter()
{
    if (!of_is_entertotab())
        return messageReturn();
    // A column 1000 units high or more gets no Tab and the answer is 0; at 999 the Tab is sent and
    // the answer is 1.
    if (rt::toLong(describe(getColumnName() + QStringLiteral(".Height"))) >= 1000)
        return 0;
    sendKey(rt::ui::keys::Tab);
    return 1;
}

// Item change -----------------------------------------------------------------------

qint32 qarn_u_dw::itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    // The hooks run in this order and the first answer other than 0 becomes the event's result. A
    // value refused by the before hook therefore never reaches the after hook.
    for (const char* hook : {"qarn_before_itemchanged", "qarn_after_itemchanged"}) {
        const qint32 r = rt::trigger<qint32>(this, QString::fromLatin1(hook), row, dwo, data).value_or(0);
        if (r != 0)
            return r;
    }
    return messageReturn();
}

qint32 qarn_u_dw::qarn_before_itemchanged(qint32, rt::ui::DwObjectRef* dwo, const QString& data)
{
    const QString column = dwo ? dwo->name() : QString();
    const QString style = describe(column + QStringLiteral(".Edit.Style")).trimmed().toLower();
    // Stays true for the edit styles that have no list, so their values pass unchecked.
    bool match = true;
    if (style == QLatin1String("dddw") || style == QLatin1String("ddlb")) {
        // The null test comes first: an emptied number or date column is accepted without a
        // search, while an emptied text column must find the empty value in its list.
        match = isNullEntry(*dataStore(), column, data)
                || (style == QLatin1String("dddw") ? inDropDownDataWindow(*this, column, data)
                                                   : inCodeTable(*this, column, data));
    }
    if (match)
        return 0;
    of_messagebox(QStringLiteral("错误信息"), QStringLiteral("无匹配值！！！"));
    // itemchanged returns this 1 as its own result, after the operator has closed the message.
    return 1;
}

qint32 qarn_u_dw::qarn_after_itemchanged(qint32, rt::ui::DwObjectRef*, const QString&) { return 0; }

qint32 qarn_u_dw::editchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    // The search service gets the same row, column and text as this event. Its answer is not used.
    if (of_is_dropdownsearchsvr())
        rt::trigger<void>(inv_dropdownsearch.data(), QStringLiteral("qarn_editchanged"), row, dwo, data);
    return messageReturn();
}

// Column helpers ------------------------------------------------------------------------

bool qarn_u_dw::of_is_colallowedit(const QString& as_columnname) const
{
    // Answers are trimmed and put in upper case, so the constants they are compared with below
    // must be upper case too.
    auto property = [&](const char* name) {
        return describe(as_columnname + QLatin1String(name)).trimmed().toUpper();
    };
    // A read-only DataWindow or a protected column settles the answer before the edit style is
    // looked at.
    if (describe(QStringLiteral("DataWindow.ReadOnly")).trimmed().toUpper() == QLatin1String("YES")
        || property(".Protect") == QLatin1String("1"))
        return false;
    struct StyleRule {
        const char* style;
        const char* property;
        bool editableWhenYes;
    };
    // The flag tells what YES means for the style: DisplayOnly and ReadOnly forbid typing,
    // AllowEdit permits it.
    static constexpr StyleRule rules[] = {
        {"EDIT", ".Edit.DisplayOnly", false},
        {"EDITMASK", ".EditMask.ReadOnly", false},
        {"DDDW", ".DDDW.AllowEdit", true},
        {"DDLB", ".DDLB.AllowEdit", true},
    };
    const QString style = property(".Edit.Style");
    // Editable when "is YES" equals the flag. EDIT with DisplayOnly YES gives true == false, so
    // not editable; with NO it gives false == false, so editable. DDDW with AllowEdit YES gives
    // true == true, so editable. Any answer other than YES counts as NO.
    for (const StyleRule& rule : rules)
        if (style == QLatin1String(rule.style))
            return (property(rule.property) == QLatin1String("YES")) == rule.editableWhenYes;
    // A style outside the table, such as a check box, counts as not editable.
    return false;
}

QString qarn_u_dw::of_get_colname(qint16 ai_colno) const { return qarn_colname(*dataStore(), ai_colno); }

QString qarn_u_dw::of_get_ccolname(const QString& as_colname) const
{
    return qarn_ccolname(*dataStore(), as_colname);
}

// Resolves the number to a column name first and then takes the same path as the overload by name.
QString qarn_u_dw::of_get_ccolname(qint16 ai_colno) const { return of_get_ccolname(of_get_colname(ai_colno)); }
