// Modify: assignments, create and destroy statements on a DataStore's
// DataWindow object, with an optional filter that refuses properties.
#include "runtime/dw/datastore.h"
#include "runtime/dw/datastore_p.h"
#include "runtime/dw/literal.h"
#include "runtime/dw/properties_p.h"

#include <QRegularExpression>

namespace rt::dw {

using namespace internal;

namespace {

// One parsed statement. Assign fills object, property and value. Create fills createKind and
// createProps and leaves object empty, since the name stays in createProps under "name". Destroy
// fills object and puts "destroy" in property, so that a filter has a word to refuse.
struct Statement {
    enum Kind { Assign, Create, Destroy } kind = Assign;
    int column = 1;              // 1-based position in the text, for errors
    QString object;              // as written ("DataWindow", "#3", "emp_no")
    QString property;            // lower case
    QString value;
    ObjectKind createKind = ObjectKind::Text;
    PropertyMap createProps;
};

// Turns the text into statements without touching a DataStore, so a caller can reject the whole
// text before anything changes. The cursor i_ only moves forward, and blanks, line breaks among
// them, may stand between statements.
class ModifyParser {
public:
    explicit ModifyParser(const QString& text) : s_(text) {}

    // Appends to *out as it goes: after a failure *out still holds the statements before the bad
    // one, so callers must test the result first. Empty or blank text succeeds with no statements.
    // error must not be null, because fail() writes through it.
    bool parse(std::vector<Statement>* out, QString* error)
    {
        for (;;) {
            skipBlanks();
            if (i_ >= s_.size())
                return true;
            Statement st;
            // The start of the statement is kept because errors found while applying it are
            // reported long after the cursor has moved on.
            st.column = int(i_) + 1;
            const QString word = readWord();
            if (word.isEmpty())
                return fail(error, QStringLiteral("a property name was expected"));
            const QString lw = word.toLower();
            skipBlanks();
            // The word starts a create statement only if something other than "=" follows. Both
            // "create=1" and a lone "create" at the end of the text go to the assignment branch
            // and fail there for want of a dot.
            if (lw == QLatin1String("create") && i_ < s_.size() && s_[i_] != QLatin1Char('=')) {
                st.kind = Statement::Create;
                const QString kind = readWord();
                if (!kindFromName(kind, &st.createKind))
                    return fail(error, QStringLiteral("unknown object kind \"%1\"").arg(kind));
                skipBlanks();
                if (!eat(QLatin1Char('(')))
                    return fail(error, QStringLiteral("\"(\" expected after create %1").arg(kind));
                for (;;) {
                    skipBlanks();
                    if (i_ >= s_.size())
                        return fail(error, QStringLiteral("\")\" expected"));
                    if (eat(QLatin1Char(')')))
                        break;
                    const QString key = readWord().toLower();
                    if (key.isEmpty())
                        return fail(error, QStringLiteral("a property name was expected"));
                    skipBlanks();
                    if (!eat(QLatin1Char('=')))
                        return fail(error, QStringLiteral("\"=\" expected after %1").arg(key));
                    skipBlanks();
                    QString value;
                    // Inside the parentheses a bare value also ends at ")": "create text(name=t1
                    // x=10)" gives name "t1" and x "10", not "10)".
                    if (!readValue(&value, true))
                        return fail(error, QStringLiteral("unterminated text"));
                    st.createProps.insert(key, value);
                }
            } else if (lw == QLatin1String("destroy") && i_ < s_.size() && s_[i_] != QLatin1Char('=')) {
                st.kind = Statement::Destroy;
                QString name = readWord();
                // The word "column" is optional: "destroy column emp_no" and "destroy emp_no" both
                // name emp_no. If no word follows it, "column" itself is taken as the object name.
                if (name.compare(QLatin1String("column"), Qt::CaseInsensitive) == 0) {
                    skipBlanks();
                    const QString next = readWord();
                    if (!next.isEmpty())
                        name = next;
                }
                if (name.isEmpty())
                    return fail(error, QStringLiteral("an object name was expected after destroy"));
                st.object = name;
                st.property = QStringLiteral("destroy");
            } else {
                // The split is at the first dot, since property names may hold dots themselves:
                // "DataWindow.Table.Filter" becomes object "DataWindow" and property
                // "table.filter". A word without a dot, or whose first dot is its first or last
                // character, would leave a part empty and is refused.
                const int dot = word.indexOf(QLatin1Char('.'));
                if (dot <= 0 || dot == word.size() - 1)
                    return fail(error, QStringLiteral("\"%1\" is not a property").arg(word));
                st.object = word.left(dot);
                st.property = word.mid(dot + 1).toLower();
                if (!eat(QLatin1Char('=')))
                    return fail(error, QStringLiteral("\"=\" expected after %1").arg(word));
                skipBlanks();
                if (!readValue(&st.value, false))
                    return fail(error, QStringLiteral("unterminated text"));
            }
            out->push_back(st);
        }
    }

private:
    // Reports where the cursor stopped, not where the statement began. The column counts
    // characters from the start of the whole text, across line breaks, which is why the line is a
    // fixed 1.
    bool fail(QString* error, const QString& message)
    {
        *error = QStringLiteral("Line 1 Column %1: %2").arg(i_ + 1).arg(message);
        return false;
    }
    void skipBlanks()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    bool eat(QChar c)
    {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // Stops before a blank, "=", "(" or ")" without consuming it. An empty result means the cursor
    // already stands on one of these or at the end; as nothing was consumed, a loop that ignored
    // it would never advance.
    QString readWord()
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && !s_[i_].isSpace() && s_[i_] != QLatin1Char('=') && s_[i_] != QLatin1Char('(')
               && s_[i_] != QLatin1Char(')'))
            ++i_;
        return s_.mid(start, i_ - start);
    }
    // A quoted value (with ~ escapes) or a bare word.
    bool readValue(QString* out, bool insideCreate)
    {
        out->clear();
        if (i_ < s_.size() && (s_[i_] == QLatin1Char('\'') || s_[i_] == QLatin1Char('"'))) {
            const QChar quote = s_[i_++];
            while (i_ < s_.size()) {
                const QChar ch = s_[i_++];
                if (ch == quote)
                    return true;
                // The character after "~" is consumed here and so never tested as the closing
                // quote: 'it~'s' reads as it's, and "~~t" as "~t" rather than a tab. A "~" that is
                // the last character of the text is kept as it is, and the literal then counts as
                // unterminated.
                if (ch == QLatin1Char('~') && i_ < s_.size()) {
                    const QChar n = s_[i_++];
                    switch (n.unicode()) {
                    case 't': *out += QLatin1Char('\t'); break;
                    case 'n': *out += QLatin1Char('\n'); break;
                    case 'r': *out += QLatin1Char('\r'); break;
                    default: *out += n; break;
                    }
                    continue;
                }
                *out += ch;
            }
            return false;
        }
        // A bare value runs to the next blank, and in an assignment ")" is part of it. If nothing
        // is there the value is empty and the read still succeeds; only a quoted value can fail.
        while (i_ < s_.size() && !s_[i_].isSpace() && !(insideCreate && s_[i_] == QLatin1Char(')')))
            *out += s_[i_++];
        return true;
    }

    QString s_;
    qsizetype i_ = 0;
};

// The whole text must be a number apart from blanks around it: " 12.5 " passes, while "12px" and
// the empty text do not.
bool isNumberText(const QString& v)
{
    bool ok = false;
    v.trimmed().toDouble(&ok);
    return ok;
}

// The sections a column's edit block is also written under.
bool isEditSection(const QString& section)
{
    return section == QLatin1String("edit") || section == QLatin1String("dddw") || section == QLatin1String("ddlb")
           || section == QLatin1String("editmask") || section == QLatin1String("checkbox")
           || section == QLatin1String("radiobuttons");
}

// A property as Modify stores it: an edit-style section ("ddlb.name") is the
// column's edit block ("edit.name").
QString resolvedProperty(const QString& property)
{
    const QString p = property.toLower();
    const qsizetype dot = p.indexOf(QLatin1Char('.'));
    // "DDDW.Name" and "ddlb.name" both become "edit.name", while "edit.name" and names outside
    // these sections, such as "table.select", come back unchanged apart from case.
    if (dot > 0 && isEditSection(p.left(dot)))
        return QStringLiteral("edit.") + p.mid(dot + 1);
    return p;
}

// Everything of a definition that decides the SQL its DataStore and the
// DataStores it opens send: the table block but filter and sort, the
// retrieval arguments, every stored property changesSql() names, each
// column's type and its drop-down child as the column resolves it.
QStringList sqlFootprint(const Definition& def)
{
    // The result is meant for comparison with another footprint of the same definition. It is a
    // flat list of lines in the order of the definition, so an added, removed or changed entry
    // makes the two lists differ.
    QStringList f;
    const auto add = [&f](const QString& object, const PropertyMap& props) {
        for (auto it = props.cbegin(); it != props.cend(); ++it)
            if (DataStore::changesSql(object, it.key()))
                f << object + QLatin1Char('.') + it.key() + QLatin1Char('=') + it.value();
    };
    add(QStringLiteral("datawindow"), def.dw);
    for (const Argument& a : def.arguments)
        f << QStringLiteral("argument ") + a.name + QLatin1Char(' ') + a.typeName;
    for (const Column& c : def.columns) {
        f << QStringLiteral("column ") + c.name + QLatin1Char(' ') + c.type.text;
        add(c.name, c.props);
        // The line is written for each column, with an empty name unless the edit style is "dddw".
        // A stored edit.name therefore shows up here as soon as the style turns the column into a
        // drop-down of another object, though the name itself did not change.
        f << QStringLiteral("child ")
                 + (c.editStyle() == QLatin1String("dddw") ? c.prop(QStringLiteral("edit.name")) : QString());
    }
    for (const DwObject& o : def.controls)
        add(o.name, o.props);
    return f;
}

}  // namespace

// On the DataWindow itself, everything under "table." counts except the filter and the sort. On
// other objects the fixed list below decides, after the edit sections are folded: "dddw.name"
// counts because it resolves to "edit.name", while "width" does not.
bool DataStore::changesSql(const QString& object, const QString& property)
{
    const QString p = resolvedProperty(property);
    if (object.compare(QLatin1String("datawindow"), Qt::CaseInsensitive) == 0)
        return p.startsWith(QLatin1String("table.")) && p != QLatin1String("table.filter")
               && p != QLatin1String("table.sort");
    static const QStringList sqlProps = {
        QStringLiteral("key"),      QStringLiteral("update"),   QStringLiteral("dbname"),
        QStringLiteral("identity"), QStringLiteral("coltype"),  QStringLiteral("updatewhere"),
        QStringLiteral("edit.name"), QStringLiteral("dataobject"),
    };
    return sqlProps.contains(p);
}

// Escaping "~" as well as the quote is what makes the round trip exact: it's becomes 'it~'s', and
// a~tb becomes 'a~~tb', which reads back with its two characters instead of a tab. The other kind
// of quote needs no escape and passes through.
QString quotedLiteral(const QString& value, QChar quote)
{
    QString out;
    out.reserve(value.size() + 2);
    out += quote;
    for (const QChar c : value) {
        if (c == quote || c == QLatin1Char('~'))
            out += QLatin1Char('~');
        out += c;
    }
    out += quote;
    return out;
}

// Parses without applying, for callers that want to inspect a text. *statements is cleared first
// and filled only after the whole text has parsed, so it is empty on failure. The object of a
// create is its "name" property, and is empty when the text gives none.
bool DataStore::splitModify(const QString& text, std::vector<ModifyStatement>* statements, QString* error)
{
    std::vector<Statement> parsed;
    QString err;
    statements->clear();
    if (!ModifyParser(text).parse(&parsed, &err)) {
        if (error)
            *error = err;
        return false;
    }
    for (const Statement& st : parsed) {
        ModifyStatement m;
        m.column = st.column;
        switch (st.kind) {
        case Statement::Create:
            m.object = st.createProps.value(QStringLiteral("name"));
            m.property = QStringLiteral("create");
            m.value = kindName(st.createKind);
            m.createProperties = st.createProps;
            break;
        case Statement::Destroy:
            m.object = st.object;
            m.property = QStringLiteral("destroy");
            break;
        case Statement::Assign:
            m.object = st.object;
            m.property = st.property;
            m.value = st.value;
            break;
        }
        statements->push_back(std::move(m));
    }
    return true;
}

ModifyFilter DataStore::layoutFilter()
{
    // The names "create" and "destroy" are in neither list, so this filter refuses those
    // statements whatever object they name. Columns written as "#3" fall under the second list,
    // like named objects.
    return [](const QString& object, const QString& property) {
        const QString p = property.toLower();
        if (object.compare(QLatin1String("datawindow"), Qt::CaseInsensitive) == 0)
            return p == QLatin1String("zoom") || p.startsWith(QLatin1String("print."));
        static const QStringList allowed = {
            QStringLiteral("x"),      QStringLiteral("y"),           QStringLiteral("width"),
            QStringLiteral("height"), QStringLiteral("tabsequence"), QStringLiteral("visible"),
        };
        return allowed.contains(p);
    };
}

// Applies single statements to ds, whose def_ must not be null. Each of the four statement methods
// returns an empty text for success and otherwise the message, to which applyModify() adds the
// position. rebindComputes() is left to the caller, once per text.
struct ModifyEngine {
    DataStore& ds;

    QString dataWindow(const QString& p, const QString& value)
    {
        Definition& def = *ds.def_;
        // Filter and sort go through the DataStore's own setters instead of being stored in def.dw
        // here; a result other than 1 is a failure, whose message is then in lastError().
        if (p == QLatin1String("table.filter"))
            return ds.setFilter(value) == 1 ? QString() : ds.lastError();
        if (p == QLatin1String("table.sort"))
            return ds.setSort(value) == 1 ? QString() : ds.lastError();
        static const QStringList readOnly = {
            QStringLiteral("column.count"), QStringLiteral("objects"), QStringLiteral("bands"),
            QStringLiteral("firstrowonpage"), QStringLiteral("lastrowonpage"), QStringLiteral("name"),
            QStringLiteral("presentation"), QStringLiteral("type"), QStringLiteral("table.arguments"),
        };
        // Tested ahead of the general lookup, so that these names get the message that they cannot
        // be changed and not that they are unknown.
        if (readOnly.contains(p))
            return QStringLiteral("DataWindow.%1 cannot be changed").arg(p);
        if (p == QLatin1String("table.updatewhere")) {
            const QString v = value.trimmed();
            if (v != QLatin1String("0") && v != QLatin1String("1") && v != QLatin1String("2"))
                return QStringLiteral("DataWindow.Table.UpdateWhere must be 0, 1 or 2");
            def.dw[p] = v;
            return QString();
        }
        if (p == QLatin1String("table.updatekeyinplace") || p == QLatin1String("readonly")
            || p == QLatin1String("print.prompt") || p == QLatin1String("print.preview")
            || p == QLatin1String("print.preview.rulers") || p == QLatin1String("print.preview.buttons")
            || p == QLatin1String("print.collate") || p == QLatin1String("print.buttons")) {
            const QString v = normalizeFlag(value);
            if (v != QLatin1String("yes") && v != QLatin1String("no"))
                return QStringLiteral("DataWindow.%1 must be yes or no").arg(p);
            def.dw[p] = v;
            return QString();
        }
        if (p == QLatin1String("zoom") || p == QLatin1String("print.preview.zoom")) {
            bool ok = false;
            // The whole text must be an integer, so "80%" is refused, as are 0 and negative
            // numbers. The number is written back from z, which stores "080" as "80".
            const int z = value.trimmed().toInt(&ok);
            if (!ok || z <= 0)
                return QStringLiteral("DataWindow.%1 must be a positive number").arg(p);
            def.dw[p] = QString::number(z);
            return QString();
        }
        // Bands of a group carry its number from 1: "header.2.height" sets "header.height" in
        // groups[1]. A name without a number, such as "header.height", does not match and goes on
        // as a property of the DataWindow. A number too large for int converts to 0 and is refused
        // like any missing group.
        static const QRegularExpression groupBand(QStringLiteral("^(header|trailer)\\.(\\d+)\\.(.+)$"));
        const auto m = groupBand.match(p);
        if (m.hasMatch()) {
            const int g = m.captured(2).toInt();
            if (g < 1 || g > int(def.groups.size()))
                return QStringLiteral("there is no group %1").arg(g);
            def.groups[size_t(g - 1)].props[m.captured(1) + QLatin1Char('.') + m.captured(3)] = value;
            return QString();
        }
        if (!props::isKnownDataWindowProperty(p))
            return QStringLiteral("Unknown property DataWindow.%1").arg(p);
        if (p.endsWith(QLatin1String(".height")) && !isNumberText(value))
            return QStringLiteral("DataWindow.%1 must be a number").arg(p);
        def.dw[p] = value;
        if (p == QLatin1String("table.select") || p == QLatin1String("table.updatetable"))
            ds.touch();
        return QString();
    }

    // Expects p in lower case, as the parser delivers it. A property is accepted if the tables in
    // props know it for this kind of object or if the object already holds it.
    QString object(DwObject& o, const QString& p, const QString& value)
    {
        if (p == QLatin1String("name") || p == QLatin1String("type") || p == QLatin1String("id")
            || p == QLatin1String("coltype"))
            return QStringLiteral("%1.%2 cannot be changed").arg(o.name, p);
        if (o.kind == ObjectKind::Column) {
            // The cast needs ObjectKind::Column to be set on real Column objects only. create()
            // refuses that kind, so Modify cannot put it on a plain DwObject.
            auto& c = static_cast<Column&>(o);
            if (!props::isColumnProperty(p) && !c.props.contains(p))
                return QStringLiteral("Unknown property %1.%2").arg(o.name, p);
            if (p == QLatin1String("values")) {
                // Replaces the code table; nothing goes into props. Entries are separated by "/"
                // and their two parts by a tab, so "Active<tab>A/None" gives {Active, A} and
                // {None, None}. Empty entries are skipped, and an empty value leaves the table
                // empty.
                c.codeTable.clear();
                for (const QString& entry : value.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
                    const int tab = entry.indexOf(QLatin1Char('\t'));
                    c.codeTable.push_back(tab < 0 ? CodeEntry{entry, entry} : CodeEntry{entry.left(tab), entry.mid(tab + 1)});
                }
                return QString();
            }
            if (p == QLatin1String("key") || p == QLatin1String("update")) {
                const QString v = normalizeFlag(value);
                if (v != QLatin1String("yes") && v != QLatin1String("no"))
                    return QStringLiteral("%1.%2 must be yes or no").arg(o.name, p);
                c.props[p] = v;
                return QString();
            }
            const QString resolved = resolvedProperty(p);
            // Stored under the shared "edit." name, so that a value written as "ddlb.x" and one
            // written as "edit.x" land in the same entry.
            if (resolved != p) {
                c.props[resolved] = value;
                return QString();
            }
            // Whatever is held for this column's validation belongs to the old text, so it is
            // dropped before the new text is stored below.
            if (p == QLatin1String("validation"))
                ds.validationExprs_.erase(ds.def_->columnIndex(c.name));
        } else if (!props::isCommonProperty(p) && !o.props.contains(p)) {
            return QStringLiteral("Unknown property %1.%2").arg(o.name, p);
        }
        static const QStringList numeric = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                            QStringLiteral("height"), QStringLiteral("tabsequence")};
        if (numeric.contains(p) && !isNumberText(value))
            return QStringLiteral("%1.%2 must be a number").arg(o.name, p);
        o.props[p] = numeric.contains(p) ? value.trimmed() : value;
        return QString();
    }

    QString create(const Statement& st)
    {
        Definition& def = *ds.def_;
        if (st.createKind == ObjectKind::Column)
            return QStringLiteral("columns cannot be created at run time");
        DwObject o;
        o.kind = st.createKind;
        o.props = st.createProps;
        o.name = o.props.take(QStringLiteral("name")).trimmed();
        o.props.remove(QStringLiteral("type"));
        if (o.name.isEmpty()) {
            // The search starts one past the number of controls and goes up while the name is
            // taken: with 4 controls it tries obj_5, then obj_6.
            int n = int(def.controls.size()) + 1;
            while (def.object(QStringLiteral("obj_%1").arg(n)))
                ++n;
            o.name = QStringLiteral("obj_%1").arg(n);
        }
        if (def.object(o.name))
            return QStringLiteral("the name \"%1\" is already used").arg(o.name);
        // Reached only after the kind and the name have passed, so a refused create adds nothing.
        // Growing the list may move its elements, so pointers to controls must not be kept from
        // one statement to the next.
        def.controls.push_back(o);
        return QString();
    }

    // Columns are refused. A name that matches no control is no error and changes nothing.
    QString destroy(const Statement& st)
    {
        Definition& def = *ds.def_;
        if (def.columnIndex(st.object) > 0)
            return QStringLiteral("column %1 cannot be destroyed").arg(st.object);
        const int i = def.controlIndex(st.object);
        if (i >= 0)
            def.controls.erase(def.controls.begin() + i);
        return QString();
    }

    // After computed fields came or went: their indexes moved.
    void rebindComputes()
    {
        size_t computes = 0;
        for (const DwObject& o : ds.def_->controls)
            if (o.kind == ObjectKind::Compute)
                ++computes;
        // One empty slot per computed field left in the definition; the old entries are discarded
        // because they were placed by the former indexes.
        ds.computeExprs_.assign(computes, nullptr);
        ds.invalidateExpressions();
        // Copies, because the setters are about to work on the DataStore that owns these texts. If
        // a text is no longer accepted, the filter expression or sort keys are dropped so that
        // none built for the old set of fields stays in use.
        const QString f = ds.filterText_;
        const QString s = ds.sortText_;
        if (!f.isEmpty() && ds.setFilter(f) != 1)
            ds.filterExpr_.reset();
        if (!s.isEmpty() && ds.setSort(s) != 1)
            ds.sortKeys_.clear();
    }
};

QString DataStore::modify(const QString& text) { return applyModify(text, nullptr); }

// Restricted policies work in two steps: a filter by name before anything is applied, then a
// comparison of footprints afterwards. Without a definition there is nothing to compare, and
// applyModify() reports that case itself.
QString DataStore::modify(const QString& text, ModifyPolicy policy)
{
    if (policy == ModifyPolicy::Full || !def_)
        return applyModify(text, nullptr);
    const ModifyFilter noSql = [](const QString& object, const QString& property) {
        return !changesSql(object, property);
    };
    // The filter refuses the SQL properties by name. Whatever other path
    // reaches them (an edit style that makes a drop-down child, a created
    // report ...) shows in the footprint, and then the whole text is undone.
    const QStringList footprint = sqlFootprint(*def_);
    const Definition savedDef = *def_;
    const QString savedFilter = filterText_;
    const auto savedFilterExpr = filterExpr_;
    const QString savedSort = sortText_;
    const auto savedSortKeys = sortKeys_;
    // Only the number of slots is saved. After an undo they are refilled with null, not with the
    // former expressions.
    const size_t savedComputes = computeExprs_.size();
    const QString result = applyModify(text, &noSql);
    // Checked even if applyModify() failed, since statements before the failing one stay applied.
    // With equal footprints its result is passed on, error or not; otherwise even the harmless
    // statements of the text are undone with the rest.
    if (sqlFootprint(*def_) == footprint)
        return result;
    *def_ = savedDef;
    filterText_ = savedFilter;
    filterExpr_ = savedFilterExpr;
    sortText_ = savedSort;
    sortKeys_ = savedSortKeys;
    computeExprs_.assign(savedComputes, nullptr);
    invalidateExpressions();
    lastError_ = QStringLiteral("the SQL, update table, keys or drop-down objects cannot be changed here");
    return QStringLiteral("Line 1 Column 1: ") + lastError_;
}

QString DataStore::modify(const QString& text, const ModifyFilter& allow) { return applyModify(text, &allow); }

// Works in three passes: parse all, ask the filter about all, then apply one by one. A syntax
// error or a refused property thus leaves the DataStore untouched, but an error while applying
// does not: in "a.x=5 b.foo=1" with foo unknown, a.x is set and the error names column 7.
QString DataStore::applyModify(const QString& text, const ModifyFilter* allow)
{
    if (!def_)
        return QStringLiteral("no DataWindow object");
    std::vector<Statement> statements;
    QString error;
    if (!ModifyParser(text).parse(&statements, &error))
        return error;
    // A null pointer and an empty filter both mean that everything is allowed.
    if (allow && *allow) {
        for (const Statement& st : statements) {
            const QString object = st.kind == Statement::Create ? st.createProps.value(QStringLiteral("name")) : st.object;
            const QString property = st.kind == Statement::Create ? QStringLiteral("create") : st.property;
            // The filter gets the object as written, possibly "#3" or in mixed case, and the
            // property in lower case but with its edit section not yet resolved, so it must handle
            // those forms itself.
            if (!(*allow)(object, property))
                return QStringLiteral("Line 1 Column %1: changing %2 of %3 is not allowed here")
                    .arg(st.column)
                    .arg(property, object.isEmpty() ? QStringLiteral("an object") : object);
        }
    }
    ModifyEngine engine{*this};
    bool computesChanged = false;
    bool applied = false;
    for (const Statement& st : statements) {
        QString err;
        switch (st.kind) {
        case Statement::Create:
            err = engine.create(st);
            computesChanged = computesChanged || st.createKind == ObjectKind::Compute;
            break;
        case Statement::Destroy: {
            // The kind is read before destroy() runs, because erasing the control leaves o
            // pointing at nothing valid.
            const DwObject* o = def_->object(st.object);
            computesChanged = computesChanged || (o && o->kind == ObjectKind::Compute);
            err = engine.destroy(st);
            break;
        }
        case Statement::Assign: {
            if (st.object.compare(QLatin1String("datawindow"), Qt::CaseInsensitive) == 0) {
                err = engine.dataWindow(st.property, st.value);
                break;
            }
            DwObject* o = nullptr;
            // "#n" counts columns from 1, so "#3" is columns[2]. "#0", a number past the last
            // column or text that is no number leaves o null and ends as an unknown object.
            if (st.object.startsWith(QLatin1Char('#'))) {
                bool ok = false;
                const int n = st.object.mid(1).toInt(&ok);
                if (ok && n >= 1 && n <= int(def_->columns.size()))
                    o = &def_->columns[size_t(n - 1)];
            } else {
                o = def_->object(st.object);
            }
            if (!o) {
                err = QStringLiteral("Unknown object name %1").arg(st.object);
                break;
            }
            err = engine.object(*o, st.property, st.value);
            // A new expression text moves no index, but what was built from the old text has to
            // go, which the rebind does too.
            if (err.isEmpty() && o->kind == ObjectKind::Compute && st.property == QLatin1String("expression"))
                computesChanged = true;
            break;
        }
        }
        if (!err.isEmpty()) {
            // The statements before this one stay applied.
            if (computesChanged)
                engine.rebindComputes();
            // If the very first statement failed, the layout is not reported as touched.
            if (applied)
                touchLayout();
            lastError_ = err;
            return QStringLiteral("Line 1 Column %1: %2").arg(st.column).arg(err);
        }
        applied = true;
    }
    if (computesChanged)
        engine.rebindComputes();
    touchLayout();
    return QString();
}

}  // namespace rt::dw
