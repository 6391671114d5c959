/*
 * Lets an operator edit a control's filter as a grid of conditions, one per row of ids_filter, and
 * turns the rows into a filter expression and back. constructor creates the grid's data, and
 * of_init must follow, because composed drops a row whose column is not in the list that of_init
 * fills. of_set_filter, of_filter_verify and of_js_filter all take their expression from composed.
 * In the other direction of_read_filter fetches the control's present filter and of_set_oldfilter
 * cuts it into rows. The two directions share one layout of blanks, brackets and quotes, so a
 * change to one needs the matching change in the other.
 */
#include "framework/dwservices/qarn_n_cst_dwsvr_filter.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework/dwservices/qarn_dwsvr.h"
#include "framework/dwservices/qarn_dwsvr_lists.h"
#include "framework/app/qarn_globals.h"
#include "framework/dw/qarn_u_dw.h"
#include "runtime/strings.h"

namespace {

const QString kInvalid = QStringLiteral("过滤表达式无效！！");

// Text never null, so that an empty value still quotes as "".
QString nonNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

bool isWordChar(QChar c)
{
    // isLetterOrNumber holds for Chinese characters too, so they count as parts of a word, as in a
    // column name.
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The first position at or after `from` outside the quoted values ("..."
// or '...', where '~' escapes the next character) at which `at` holds;
// -1 when there is none.
template <class At>
qsizetype findOutsideValues(const QString& text, qsizetype from, At at)
{
    QChar quote;
    // The scan starts at 0 and not at `from`, because whether a position lies inside a quoted
    // value depends on all the quotes before it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == QLatin1Char('~'))
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (i >= from && at(i))
            return i;
    }
    return -1;
}

// `word` at position i of text, as a whole word in any case.
bool wordAt(const QString& text, qsizetype i, QLatin1String word)
{
    // The characters on both sides are checked so that names are not cut: "and" does not match
    // inside "brand", nor "or" at the start of "order_no". The length test comes first and keeps
    // text[end] within the text.
    const qsizetype end = i + word.size();
    return end <= text.size() && QStringView(text).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
        && (i == 0 || !isWordChar(text[i - 1])) && (end == text.size() || !isWordChar(text[end]));
}

// A value that is exactly one literal of the expression language: it
// opens with '"' or '\'' and the first unescaped same quote is its last
// character.
bool isOneLiteral(const QString& v)
{
    if (v.size() < 2 || (v.front() != QLatin1Char('"') && v.front() != QLatin1Char('\'')))
        return false;
    // For "a" or "b" with its quotes, the quote at index 2 closes the literal before the end, so
    // the answer is false. A last quote that is escaped with '~' closes nothing and gives false as
    // well.
    for (qsizetype i = 1; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('~'))
            ++i;
        else if (v[i] == v.front())
            return i == v.size() - 1;
    }
    return false;
}

// A value written as typed: one plain word (a number, a name) stays as it
// is; anything else becomes a literal, so it cannot add to the condition.
QString asTyped(const QString& v)
{
    // -12.5 passes as it is, while 1 or 2 holds blanks and becomes one quoted text.
    for (const QChar c : v)
        if (!isWordChar(c) && c != QLatin1Char('.') && c != QLatin1Char('+') && c != QLatin1Char('-'))
            return qarn_dwsvr_quoted(v);
    return v;
}

// The value of a condition as the column's type writes it.
// (date-times are the caller's: they need of_isdatetime).
QString converted(const QString& value, const QString& type, const QString& lowerOper)
{
    if (type == QLatin1String("CHAR")) {
        QString v = value;
        // With like, ab becomes %ab% and matches anywhere in the text; a value that already holds
        // a '%' keeps the operator's own pattern.
        if (lowerOper == QLatin1String("like") && !v.contains(QLatin1Char('%')))
            v = QLatin1Char('%') + v + QLatin1Char('%');
        // A value typed with its own quotes is kept, not quoted a second time.
        return isOneLiteral(v) ? v : qarn_dwsvr_quoted(nonNull(v));
    }
    // 2024-01-31 is written as date("2024-01-31"); text that is no date goes through asTyped
    // instead.
    if (type == QLatin1String("DATE"))
        return rt::isDate(value) ? QStringLiteral("date(") + qarn_dwsvr_quoted(value) + QLatin1Char(')') : asTyped(value);
    if (type == QLatin1String("TIME"))
        return rt::isTime(value) ? QStringLiteral("time(") + qarn_dwsvr_quoted(value) + QLatin1Char(')') : asTyped(value);
    return asTyped(value);
}

// Leading "(" of a condition into `brackets`.
void takeOpening(QString& cond, QString& brackets)
{
    // The trim after each bracket lets "( (a" give the same two brackets as "((a".
    while (cond.startsWith(QLatin1Char('('))) {
        brackets += QLatin1Char('(');
        cond = rt::trim(cond.mid(1));
    }
}

// Trailing ")" of a condition into `brackets`.
void takeClosing(QString& cond, QString& brackets)
{
    while (cond.endsWith(QLatin1Char(')'))) {
        brackets += QLatin1Char(')');
        cond = rt::trim(cond.chopped(1));
    }
}

}  // namespace

// Life ---------------------------------------------------------------------------

void qarn_n_cst_dwsvr_filter::constructor()
{
    ids_filter = qarn_dwsvr_create_list(QStringLiteral("d_dwsvr_filter"));
    // As a child of the service, the list is also freed by Qt when the service is deleted.
    if (ids_filter)
        ids_filter->setParent(this);
}

void qarn_n_cst_dwsvr_filter::destructor()
{
    qarn_dwsvr_destroy_list(ids_filter);
}

// Column list and value list ------------------------------------------------------

void qarn_n_cst_dwsvr_filter::of_init(qarn_u_dw* adw_parent)
{
    idw_parent = adw_parent;
    if (!ids_filter)
        return;
    // These are the drop-down lists of two grid columns: the names to choose from, filled here,
    // and the values, filled by qarn_dropdown. Only these two are emptied; condition rows already
    // in ids_filter stay.
    idw_colnamechild = ids_filter->getChild(QStringLiteral("colname"));
    idw_colvaluechild = ids_filter->getChild(QStringLiteral("colvalue"));
    if (!idw_colnamechild || !idw_colvaluechild)
        return;
    idw_colnamechild->reset();
    idw_colvaluechild->reset();
    // Without this, a column of the same name in the new object would pass for already listed, and
    // qarn_dropdown would leave its value list empty.
    is_flashedcolname = QStringLiteral("");   // as at creation: the value list is empty
    if (!rt::isValid(adw_parent))
        return;
    for (const qarn_dwsvr_column& column : qarn_dwsvr_columns(adw_parent->dataObject())) {
        // The type as the object defines it; the control shows that object.
        QString type = adw_parent->describe(QStringLiteral("#%1.ColType").arg(column.colno));
        // The length or precision is cut off, so char(20) is stored as char and decimal(2) as
        // decimal; composed compares the bare type name. Other types stay as Describe gave them.
        const QString head = rt::upper(type);
        if (head.startsWith(QLatin1String("CHAR")))
            type = QStringLiteral("char");
        else if (head.startsWith(QLatin1String("NUMERIC")))
            type = QStringLiteral("numeric");
        else if (head.startsWith(QLatin1String("DECIMAL")))
            type = QStringLiteral("decimal");
        const long row = idw_colnamechild->insertRow(0);
        idw_colnamechild->setItem(row, QStringLiteral("ccolname"), column.caption);
        idw_colnamechild->setItem(row, QStringLiteral("colname"), column.name);
        idw_colnamechild->setItem(row, QStringLiteral("coltype"), type);
    }
}

void qarn_n_cst_dwsvr_filter::qarn_dropdown(qint32 row, const QString& colname)
{
    // The values are fetched only when the drop-down opens, and kept until it opens on a row with
    // another column name.
    if (colname != QLatin1String("colvalue") || !ids_filter || !idw_colvaluechild)
        return;
    const QString name = ids_filter->getItemString(row, QStringLiteral("colname"));
    // A null name equals nothing, not even a null held before.
    if (!name.isNull() && !is_flashedcolname.isNull() && name == is_flashedcolname)
        return;
    idw_colvaluechild->reset();
    if (name.isNull() || !rt::isValid(idw_parent)) {
        is_flashedcolname = name;
        return;
    }
    rt::dw::DataStore* values = idw_colvaluechild;
    auto add = [values](const QString& data, const QString& display) {
        const long r = values->insertRow(0);
        values->setItem(r, QStringLiteral("values"), data);
        values->setItem(r, QStringLiteral("dispvalues"), display);
    };
    qarn_u_dw* dw = idw_parent;
    // A column with any other edit style gets an empty value list.
    const QString style = rt::upper(rt::trim(dw->describe(name + QStringLiteral(".Edit.Style"))));
    if (style == QLatin1String("DDDW")) {
        rt::dw::DataStore* child = dw->getChild(name);
        const QString dataColumn = dw->describe(name + QStringLiteral(".DDDW.dataColumn"));
        const QString displayColumn = dw->describe(name + QStringLiteral(".DDDW.DisplayColumn"));
        const long count = child ? child->rowCount() : 0;
        if (count > 0 && rt::isValid(gnv_app)) {
            // The base service may be switched off; it is switched on here because its
            // of_get_dwstringvalue reads the child's cells as text. The loop tests `base` as well,
            // so without the service the list stays empty.
            if (!gnv_app->of_is_basesvr())
                gnv_app->of_set_basesvr(true);
            n_cst_appbase* base = gnv_app->inv_appbase;
            for (long i = 1; base && i <= count; ++i)
                add(base->of_get_dwstringvalue(child, qint32(i), dataColumn),
                    base->of_get_dwstringvalue(child, qint32(i), displayColumn));
        }
    } else if (style == QLatin1String("DDLB") || style == QLatin1String("RADIOBUTTONS")) {
        // An entry is display text, a tab and the data value: "Active", tab, "A" gives the value
        // "A" shown as "Active". Without a tab, indexOf gives -1, so mid(0) takes the whole entry
        // as the value and the display text is null. The first empty entry ends the list.
        for (int k = 1;; ++k) {
            const QString entry = dw->getValue(name, k);
            if (entry.isEmpty())
                break;
            const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
            add(entry.mid(tab + 1), tab < 0 ? QString() : entry.left(tab));
        }
    } else if (style == QLatin1String("CHECKBOX")) {
        for (const char* state : {".CheckBox.On", ".CheckBox.Off"}) {
            const QString value = dw->describe(name + QLatin1String(state));
            add(value, value);
        }
    }
    is_flashedcolname = name;
}

// The condition grid's events -------------------------------------------------------

qint32 qarn_n_cst_dwsvr_filter::qarn_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    if (!dwo || !ids_filter)
        return 0;
    const QString column = dwo->name();
    if (column == QLatin1String("and_or")) {
        // Choosing a connector in the last row adds the row for the next condition; in an earlier
        // row the next one is already there.
        if (!data.isNull() && row == ids_filter->rowCount())
            of_insert();
        return 0;
    }
    QChar bracket;
    QString message;
    if (column == QLatin1String("lkh")) {
        bracket = QLatin1Char('(');
        message = QStringLiteral("[左括号栏]只能输入 ( ");
    } else if (column == QLatin1String("rkh")) {
        bracket = QLatin1Char(')');
        message = QStringLiteral("[右括号栏]只能输入 ) ");
    } else {
        return 0;
    }
    // Several brackets with blanks between them pass, as does an empty cell, which gives the loop
    // nothing to test. Any other character shows the message and returns 1.
    for (const QChar c : rt::trim(data)) {
        if (c != bracket && c != QLatin1Char(' ')) {
            of_messagebox(qarn_title_error, message);
            return 1;
        }
    }
    return 0;
}

qint32 qarn_n_cst_dwsvr_filter::qarn_rowfocuschanged(qint32)
{
    return 0;
}

// Rows ---------------------------------------------------------------------------------

qint32 qarn_n_cst_dwsvr_filter::of_insert()
{
    if (!ids_filter)
        return -1;
    // A datastore has no current column: the grid that shares the rows
    // keeps its own.
    const long row = ids_filter->insertRow(0);
    // Each new row starts with its condition in a pair of brackets. composed therefore cannot take
    // brackets as a sign that a row is filled in.
    ids_filter->setItem(row, QStringLiteral("lkh"), QStringLiteral("("));
    ids_filter->setItem(row, QStringLiteral("rkh"), QStringLiteral(")"));
    return qint32(row);
}

void qarn_n_cst_dwsvr_filter::of_delete(qint32 ai_row)
{
    // A row number outside the list is ignored.
    if (ids_filter && ai_row >= 1 && ai_row <= ids_filter->rowCount())
        ids_filter->deleteRow(ai_row);
}

// Composing and applying ----------------------------------------------------------

bool qarn_n_cst_dwsvr_filter::of_isdatetime(const QString& as_dt)
{
    return qarn_dwsvr_isdatetime(as_dt);
}

// Gives no value only when there is no list or the pending edit is refused. An empty text is a
// valid result and means that no row holds a usable condition.
std::optional<QString> qarn_n_cst_dwsvr_filter::composed()
{
    // acceptText moves what is still being typed into its cell, so that the loop below reads it.
    if (!ids_filter || ids_filter->acceptText() == -1)
        return std::nullopt;
    rt::dw::DataStore* columns = ids_filter->getChild(QStringLiteral("colname"));
    QString expression;
    const long rows = ids_filter->rowCount();
    for (long r = 1; r <= rows; ++r) {
        auto cell = [&](const char* column) {
            return nonNull(rt::trim(ids_filter->getItemString(r, QLatin1String(column))));
        };
        const QString lkh = cell("lkh"), rkh = cell("rkh");
        const QString colname = cell("colname"), oper = cell("oper"), value = cell("colvalue"),
                      andOr = cell("and_or");
        // The brackets are left out of this test, since a row fresh from of_insert holds nothing
        // but them.
        if (colname.isEmpty() && oper.isEmpty() && value.isEmpty() && andOr.isEmpty())
            continue;
        // The name goes into Find as a quoted literal and must be among the listed columns. A row
        // that fails this is left out together with its connector.
        const long found = columns ? columns->find(QStringLiteral("colname=") + qarn_dwsvr_quoted(colname), 1,
                                                   columns->rowCount())
                                   : 0;
        if (found <= 0)
            continue;
        QString type = rt::upper(rt::trim(columns->getItemString(found, QStringLiteral("coltype"))));
        if (type.startsWith(QLatin1String("CHAR")))
            type = QStringLiteral("CHAR");
        const QString lowerOper = rt::lower(oper);
        const QChar blank = QLatin1Char(' ');
        // These two are written as functions around the column, and the value cell is not used:
        // "(", isnull, code and ")" give (isnull(code)).
        if (lowerOper == QLatin1String("isnull") || lowerOper == QLatin1String("not isnull")) {
            expression += blank + lkh + oper + QLatin1Char('(') + colname + QLatin1Char(')') + rkh + blank + andOr + blank;
            continue;
        }
        QString written;
        if (type == QLatin1String("DATETIME")) {
            QString v = value;
            // A date alone gets midnight as its time, so 2024-01-31 is written as
            // datetime("2024-01-31 00:00:00"). With "=" it matches that moment only, not the whole
            // day.
            if (rt::isDate(v))
                v += QStringLiteral(" 00:00:00");
            written = of_isdatetime(v) ? QStringLiteral("datetime(") + qarn_dwsvr_quoted(v) + QLatin1Char(')')
                                       : asTyped(v);
        } else {
            written = converted(value, type, lowerOper);
        }
        // The cells "(", price, ">", 10, ")" and And give (price > 10) And. The blanks around the
        // operator are needed: of_set_oldfilter finds the column name and the operator by them.
        expression += blank + lkh + colname + blank + oper + blank + written + rkh + blank + andOr + blank;
    }
    return rt::trim(expression);
}

QString qarn_n_cst_dwsvr_filter::of_js_filter()
{
    // The word "cancel" stands for a failed composed; an empty text means there are no conditions.
    return composed().value_or(QStringLiteral("cancel"));
}

bool qarn_n_cst_dwsvr_filter::of_set_filter()
{
    const std::optional<QString> expression = composed();
    if (!expression) {
        of_messagebox(qarn_title_error, kInvalid);
        return false;
    }
    // composed has already run, so a refused entry is reported even without a control, while a
    // missing control returns false with no message.
    if (!rt::isValid(idw_parent))
        return false;
    qarn_u_dw* dw = idw_parent;
    // setFilter only stores the expression and filter() applies it, so returning here leaves the
    // rows on display as they are.
    if (dw->setFilter(*expression) != 1) {
        of_messagebox(qarn_title_error, kInvalid);
        return false;
    }
    // Drawing is off while the rows change; no return may come between this and the call that
    // turns it on again.
    dw->setRedraw(false);
    dw->filter();
    dw->setRedraw(true);
    // Whatever follows the current row (linked details) catches up.
    dw->triggerEvent(QStringLiteral("rowfocuschanged"), {qint32(dw->getRow())});
    return true;
}

bool qarn_n_cst_dwsvr_filter::of_filter_verify()
{
    // The expression is tried on a separate datastore with the same DataWindow object, so the
    // control's filter and rows are not touched.
    rt::dw::DataStore probe;
    if (rt::isValid(idw_parent))
        probe.setDataObject(idw_parent->dataObject());
    const std::optional<QString> expression = composed();
    if (!expression || probe.setFilter(*expression) != 1) {
        of_messagebox(qarn_title_error, kInvalid);
        return false;
    }
    of_messagebox(QStringLiteral("提示信息"), QStringLiteral("校验成功！！"));
    return true;
}

// Reading back ----------------------------------------------------------------------

void qarn_n_cst_dwsvr_filter::of_read_filter()
{
    if (!rt::isValid(idw_parent))
        return;
    QString filter = idw_parent->describe(QStringLiteral("DataWindow.Table.Filter"));
    // "?" means that the control has no filter. It becomes an empty text, which leaves the grid
    // without rows, and is not parsed as a condition.
    if (filter == QLatin1String("?"))
        filter.clear();
    // The Describe puts one '~' before every '"' of the filter; one pass
    // takes exactly those off, so the values' own escapes stay.
    filter = rt::trim(filter).replace(QStringLiteral("~\""), QStringLiteral("\""));
    of_set_oldfilter(filter);
}

// Takes the first condition off the front of as_oldfilter, which shrinks with each call. From (a =
// 1) And (b = 2) it gives (a = 1) and And, and leaves (b = 2). An "and" inside a quoted value does
// not split.
void qarn_n_cst_dwsvr_filter::of_get_filter_from_oldfilter(QString& as_filter, QString& as_oldfilter,
                                                           QString& as_andor)
{
    as_andor.clear();
    qsizetype length = 0;
    const qsizetype at = findOutsideValues(as_oldfilter, 0, [&](qsizetype i) {
        if (wordAt(as_oldfilter, i, QLatin1String("and"))) {
            as_andor = QStringLiteral("And");
            length = 3;
        } else if (wordAt(as_oldfilter, i, QLatin1String("or"))) {
            as_andor = QStringLiteral("Or");
            length = 2;
        }
        return length > 0;
    });
    // Without a connector the whole text is the last condition. The emptied rest makes the next
    // call return an empty condition, which ends the loop in of_set_oldfilter.
    if (at < 0) {
        as_filter = rt::trim(as_oldfilter);
        as_oldfilter.clear();
        return;
    }
    as_filter = rt::trim(as_oldfilter.left(at));
    as_oldfilter = rt::trim(as_oldfilter.mid(at + length));
}

void qarn_n_cst_dwsvr_filter::of_set_oldfilter(const QString& as_oldfilter)
{
    if (!ids_filter)
        return;
    QString rest = as_oldfilter;
    QString cond;
    QString andOr;
    of_get_filter_from_oldfilter(cond, rest, andOr);
    ids_filter->reset();
    while (!cond.isEmpty()) {
        QString lkh, rkh, colname, oper, value;
        // "not isnull(" is looked for first because it contains "isnull(": the shorter search
        // would match it too and leave the "not" in the column name.
        qsizetype p = findOutsideValues(cond, 0, [&](qsizetype i) { return cond.mid(i).startsWith(QLatin1String("not isnull(")); });
        if (p >= 0) {
            oper = QStringLiteral("not isnull");
        } else {
            p = findOutsideValues(cond, 0, [&](qsizetype i) { return cond.mid(i).startsWith(QLatin1String("isnull(")); });
            if (p >= 0)
                oper = QStringLiteral("isnull");
        }
        if (oper.isEmpty()) {
            // For (price > 10) the steps give lkh "(", column price, operator ">" and the
            // remainder 10), from which takeClosing moves the bracket to rkh and leaves 10.
            takeOpening(cond, lkh);
            const qsizetype blank = cond.indexOf(QLatin1Char(' '));
            if (blank >= 0) {
                colname = rt::trim(cond.left(blank));
                cond = rt::trim(cond.mid(blank + 1));
            }
            // This operator holds a blank itself, so it is tested before the split at the next
            // blank, which would take only "not".
            if (cond.startsWith(QLatin1String("not like"))) {
                oper = QStringLiteral("not like");
                cond = rt::trim(cond.mid(8));
            } else {
                const qsizetype next = cond.indexOf(QLatin1Char(' '));
                if (next >= 0) {
                    oper = rt::trim(cond.left(next));
                    cond = rt::trim(cond.mid(next + 1));
                }
            }
            // The composed forms are unwrapped by cutting the prefix and the last character, a
            // ")". From date("2024-01-31")) this leaves "2024-01-31" and one bracket, which
            // takeClosing then gives to rkh.
            for (QLatin1String wrapper : {QLatin1String("datetime("), QLatin1String("date("), QLatin1String("time(")}) {
                if (cond.startsWith(wrapper))
                    {
                    const QString inner = rt::trim(cond.mid(wrapper.size()));
                    cond = rt::trim(inner.left(inner.size() - 1));
                }
            }
            // The brackets go before the quotes, so that a closing quote comes to stand last. It
            // also stops the loop, which keeps brackets inside the literal: "a(b)") loses only its
            // final one.
            takeClosing(cond, rkh);
            if (cond.size() >= 2 && cond.startsWith(QLatin1Char('"')) && cond.endsWith(QLatin1Char('"')))
                cond = qarn_dwsvr_unescaped(cond.mid(1, cond.size() - 2));
            // Takes off the signs that converted adds for like, so "%ab%" shows as ab. A one-sided
            // pattern such as ab% stays as written.
            if (cond.size() >= 2 && cond.startsWith(QLatin1Char('%')) && cond.endsWith(QLatin1Char('%'))
                && (oper == QLatin1String("like") || oper == QLatin1String("not like")))
                cond = cond.mid(1, cond.size() - 2);
            value = rt::trim(cond);
        } else {
            // In (not isnull(code)) the match is at 1 and 11 characters go, the bracket included,
            // leaving (code)). The first ")" from there belongs to the function and is removed;
            // the remaining pair goes to lkh and rkh, and code is the column.
            cond = rt::trim(cond.remove(p, oper.size() + 1));
            const qsizetype close = cond.indexOf(QLatin1Char(')'), p);
            if (close >= 0)
                cond = rt::trim(cond.remove(close, 1));
            takeOpening(cond, lkh);
            takeClosing(cond, rkh);
            colname = cond;
        }
        const long row = ids_filter->insertRow(0);
        ids_filter->setItem(row, QStringLiteral("lkh"), nonNull(lkh));
        ids_filter->setItem(row, QStringLiteral("rkh"), nonNull(rkh));
        ids_filter->setItem(row, QStringLiteral("colname"), nonNull(colname));
        ids_filter->setItem(row, QStringLiteral("oper"), nonNull(oper));
        ids_filter->setItem(row, QStringLiteral("colvalue"), nonNull(value));
        ids_filter->setItem(row, QStringLiteral("and_or"), nonNull(andOr));
        // This replaces andOr, so it has to come after the row is written: each row holds the
        // connector that follows its own condition.
        of_get_filter_from_oldfilter(cond, rest, andOr);
    }
}
