/*
 * Turns the YAML text of a DataWindow object into a Definition: columns, other controls, groups,
 * retrieval arguments and dotted property names with normalized values. Control runs from
 * loadDefinitionFile through parseDefinition into Loader, which walks the sections in document
 * order, flattens nested maps into PropertyMaps and stops at the first problem with its position
 * in the text. PropertyMap keeps its entries sorted by name and shared between copies until one is
 * written, so lookups are binary searches. The lookups of Definition ignore case and count columns
 * from 1, controls from 0. rowIdentityColumns works on a finished Definition and picks the columns
 * that tell rows apart, from its groups, sort, SELECT and keys.
 */
#include "runtime/dw/definition.h"

#include "runtime/yaml_p.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <type_traits>
#include <yaml-cpp/yaml.h>

namespace rt::dw {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

using rt::internal::yaml::where;

// Properties whose values are booleans kept as "yes" / "no".
const QSet<QString>& yesNoKeys()
{
    // Keys are compared exactly, so an entry here must be the full dotted name in lower case, the
    // form in which flatten builds it.
    static const QSet<QString> keys = {
        QStringLiteral("key"), QStringLiteral("update"), QStringLiteral("edit.password"),
        QStringLiteral("edit.displayonly"), QStringLiteral("edit.allowedit"), QStringLiteral("edit.multiline"),
        QStringLiteral("edit.autohscroll"), QStringLiteral("edit.autovscroll"), QStringLiteral("edit.readonly"),
        QStringLiteral("edit.required"), QStringLiteral("edit.nilisnull"), QStringLiteral("edit.vscrollbar"),
        QStringLiteral("readonly"), QStringLiteral("table.updatekeyinplace"), QStringLiteral("print.prompt"),
        QStringLiteral("print.preview"), QStringLiteral("print.preview.rulers"),
        QStringLiteral("print.preview.buttons"), QStringLiteral("print.collate"), QStringLiteral("print.buttons"),
    };
    return keys;
}

// Properties whose booleans are kept as "1" / "0".
const QSet<QString>& oneZeroKeys()
{
    static const QSet<QString> keys = {QStringLiteral("visible"), QStringLiteral("protect"),
                                       QStringLiteral("newpage"), QStringLiteral("resetpagecount")};
    return keys;
}

// Unifies the spellings of a flag so that later readers meet one form: "True" under "key" becomes
// "yes", under "visible" it becomes "1". A text that is no flag, such as an expression given for a
// property, comes back untouched.
QString normalizeValue(const QString& key, const QString& value)
{
    if (yesNoKeys().contains(key))
        return normalizeFlag(value);
    if (oneZeroKeys().contains(key)) {
        const QString l = value.trimmed().toLower();
        if (l == QLatin1String("yes") || l == QLatin1String("true"))
            return QStringLiteral("1");
        if (l == QLatin1String("no") || l == QLatin1String("false"))
            return QStringLiteral("0");
    }
    return value;
}

// Reads one document. Its methods report failure by false or a null pointer and leave the reason
// in `error`, so a caller has to stop at once and pass the failure on.
struct Loader {
    QString error;

    // Keeps the first message, since a later one would only be a consequence of it. The constant
    // false lets a caller report and leave in one statement.
    bool fail(const YAML::Node& n, const QString& message)
    {
        if (error.isEmpty())
            error = where(n) + message;
        return false;
    }

    // An empty YAML value gives a null QString and counts as success; a list or a map is refused
    // and leaves `out` as it was.
    bool scalarText(const YAML::Node& n, QString* out)
    {
        if (n.IsNull()) {
            *out = QString();
            return true;
        }
        if (!n.IsScalar())
            return fail(n, QStringLiteral("a plain value was expected"));
        *out = qs(n.Scalar());
        return true;
    }

    // Flattens a map into dotted property names under `prefix`, passing over
    // the entries of its own level that `skip` names (those its caller reads
    // itself). The map is only read: a look-up or copy into another node
    // would merge the whole document's node memory into it each time.
    template <class Skip = std::nullptr_t>
    bool flatten(const YAML::Node& n, const QString& prefix, PropertyMap* props,
                 std::vector<CodeEntry>* codeTable = nullptr, const Skip& skip = nullptr)
    {
        if (!n.IsMap())
            return fail(n, QStringLiteral("a map was expected"));
        for (auto it = n.begin(); it != n.end(); ++it) {
            const std::string name = it->first.as<std::string>();
            const YAML::Node v = it->second;   // its own handle: what `it->` points at dies with the statement
            // Without a predicate the type is nullptr_t, which cannot be called, so the test must
            // vanish at compile time. The recursion below does not hand the predicate on: an entry
            // called "name" inside a nested map is flattened like any other.
            if constexpr (!std::is_same_v<Skip, std::nullptr_t>)
                if (skip(name, v))
                    continue;
            const QString key = prefix + qs(name).toLower();
            // Must come before the refusal of lists below, because a code table is one. The first
            // spelling arises from a codetable inside an "edit" map, the second from one directly
            // in the object. With no table to fill, the key is treated as an ordinary property.
            if (codeTable && (key == QLatin1String("edit.codetable") || key == QLatin1String("codetable"))) {
                if (!parseCodeTable(v, codeTable))
                    return false;
                continue;
            }
            // Each level adds its name and a dot: with the prefix "table.", an entry Update
            // holding a map with Where yields the key "table.update.where".
            if (v.IsMap()) {
                if (!flatten(v, key + QLatin1Char('.'), props, codeTable))
                    return false;
                continue;
            }
            if (v.IsSequence())
                return fail(v, QStringLiteral("property \"%1\" cannot be a list").arg(key));
            QString text;
            if (!scalarText(v, &text))
                return false;
            props->insert(key, normalizeValue(key, text));
        }
        return true;
    }

    // Appends to the table without clearing it, so entries under "values" and under
    // "edit.codetable" of the same object add up. An entry is either a map with display and data
    // or a list of exactly two values in that order. Entries read before a failure stay in the
    // table, which does no harm as the whole load is given up then.
    bool parseCodeTable(const YAML::Node& n, std::vector<CodeEntry>* table)
    {
        if (!n.IsSequence())
            return fail(n, QStringLiteral("codetable must be a list of {display, data}"));
        for (const auto& e : n) {
            CodeEntry entry;
            if (e.IsMap()) {
                if (!scalarText(e["display"], &entry.display) || !scalarText(e["data"], &entry.data))
                    return false;
            } else if (e.IsSequence() && e.size() == 2) {
                if (!scalarText(e[0], &entry.display) || !scalarText(e[1], &entry.data))
                    return false;
            } else {
                return fail(e, QStringLiteral("a code table entry needs display and data"));
            }
            table->push_back(entry);
        }
        return true;
    }

    // The caller sets obj->kind beforehand, because it decides what "type" means: for a column it
    // is the data type, for other objects a plain property.
    bool parseObject(const YAML::Node& n, DwObject* obj)
    {
        if (!n.IsMap())
            return fail(n, QStringLiteral("an object must be a map"));
        // The look-up is by the exact spelling "name", so an object that writes "Name" is refused
        // here although the predicate below ignores case.
        if (!n["name"] || !n["name"].IsScalar() || n["name"].Scalar().empty())
            return fail(n, QStringLiteral("an object needs a name"));
        obj->name = qs(n["name"].Scalar());
        const bool column = obj->kind == ObjectKind::Column;
        // The entries read here, before the others are flattened.
        const auto ownEntry = [column](const std::string& name, const YAML::Node& v) {
            // "values" counts as a code table only when it is a list; otherwise it goes on to
            // flatten as a normal property.
            const QString key = qs(name).toLower();
            return key == QLatin1String("name") || (key == QLatin1String("type") && column)
                   || (key == QLatin1String("values") && v.IsSequence());
        };
        // First pass: takes the entries with a meaning of their own. The second pass, flatten,
        // gets the same predicate and leaves out exactly these, so no entry is read twice or lost.
        for (auto it = n.begin(); it != n.end(); ++it) {
            const std::string name = it->first.as<std::string>();
            const YAML::Node v = it->second;
            if (!ownEntry(name, v))
                continue;
            const QString key = qs(name).toLower();
            if (key == QLatin1String("type")) {
                QString t;
                if (!scalarText(v, &t))
                    return false;
                // The raw text as written; load() checks it and replaces it by the normalized
                // type.
                obj->props.insert(QStringLiteral("coltype"), t);
            } else if (key == QLatin1String("values")) {
                if (!parseCodeTable(v, &obj->codeTable))
                    return false;
            }
        }
        return flatten(n, QString(), &obj->props, &obj->codeTable, ownEntry);
    }

    bool parseArguments(const YAML::Node& n, std::vector<Argument>* args)
    {
        if (!n.IsSequence())
            return fail(n, QStringLiteral("table.arguments must be a list"));
        for (const auto& a : n) {
            Argument arg;
            if (!a.IsMap() || !a["name"])
                return fail(a, QStringLiteral("an argument needs a name and a type"));
            if (!scalarText(a["name"], &arg.name))
                return false;
            // An argument without a type is a string.
            QString type = QStringLiteral("string");
            if (a["type"] && !scalarText(a["type"], &type))
                return false;
            arg.typeName = type.trimmed().toLower();
            // typeName keeps the full lower-case text while the list mark is cut from `base`, so
            // "decimal list", "decimallist", "decimal[]" and "decimal array" all set isList and
            // leave "decimal" to be looked up.
            QString base = arg.typeName;
            if (base.endsWith(QLatin1String("list")) || base.endsWith(QLatin1String("[]"))
                || base.endsWith(QLatin1String(" array"))) {
                arg.isList = true;
                base.remove(QRegularExpression(QStringLiteral("(\\s*list|\\[\\]|\\s+array)$")));
            }
            // Arguments share the type names of columns, so "decimal(2)" is accepted, but only its
            // value type is kept apart from typeName. Boolean needs its own test because no column
            // type has that name.
            ColumnType ct;
            if (base == QLatin1String("string") || base == QLatin1String("char"))
                arg.valueType = Type::String;
            else if (ColumnType::parse(base, &ct))
                arg.valueType = ct.valueType;
            else if (base == QLatin1String("boolean"))
                arg.valueType = Type::Boolean;
            else
                return fail(a, QStringLiteral("unknown argument type \"%1\"").arg(arg.typeName));
            args->push_back(arg);
        }
        return true;
    }

    // Builds the definition section by section in the order of the document, so a section must not
    // rely on another having been read. Returns null with `error` set on the first failure; a
    // half-filled definition never leaves this method.
    std::shared_ptr<Definition> load(const YAML::Node& root, const QString& name)
    {
        auto def = std::make_shared<Definition>();
        def->name = name;
        if (!root.IsMap()) {
            fail(root, QStringLiteral("a DataWindow object must be a map"));
            return nullptr;
        }
        // A branch either sets `ok` to false, checked at the end of the round, or returns null
        // directly from inside its inner loop, where `ok` would be noticed too late.
        for (auto it = root.begin(); it != root.end(); ++it) {
            const QString key = qs(it->first.as<std::string>()).toLower();
            const YAML::Node v = it->second;   // its own handle: what `it->` points at dies with the statement
            bool ok = true;
            if (key == QLatin1String("name")) {
                QString n;
                ok = scalarText(v, &n);
                // The name passed in wins; the one in the text must agree with it apart from case
                // and is adopted only when the caller gave none.
                if (ok && !name.isEmpty() && n.compare(name, Qt::CaseInsensitive) != 0)
                    ok = fail(v, QStringLiteral("the object is named \"%1\" but its file \"%2\"").arg(n, name));
                if (ok && name.isEmpty())
                    def->name = n;
            } else if (key == QLatin1String("presentation")) {
                QString p;
                ok = scalarText(v, &p);
                def->dw.insert(QStringLiteral("presentation"), p.trimmed().toLower());
            } else if (key == QLatin1String("layout")) {
                // A window layout's mark (runtime/ui/layout.h): never a DataWindow object.
                ok = fail(it->first, QStringLiteral("this is a window layout, not a DataWindow object"));
            } else if (key == QLatin1String("datawindow")) {
                ok = flatten(v, QString(), &def->dw);
            } else if (key == QLatin1String("table")) {
                if (!v.IsMap()) {
                    ok = fail(v, QStringLiteral("table must be a map"));
                } else {
                    const auto arguments = [](const std::string& name, const YAML::Node&) {
                        return qs(name).toLower() == QLatin1String("arguments");
                    };
                    // The arguments are a list, which flatten would refuse, so they are read here
                    // first and then passed over by the same predicate. Everything else lands in
                    // the properties of the object under "table.".
                    for (auto t = v.begin(); t != v.end(); ++t) {
                        const YAML::Node a = t->second;
                        if (arguments(t->first.as<std::string>(), a))
                            ok = ok && parseArguments(a, &def->arguments);
                    }
                    ok = ok && flatten(v, QStringLiteral("table."), &def->dw, nullptr, arguments);
                }
            } else if (key == QLatin1String("sort") || key == QLatin1String("filter")) {
                // Shorthand at the top level: "sort" is stored as "table.sort", the same key that
                // a "sort" inside the table section gives.
                QString text;
                ok = scalarText(v, &text);
                def->dw.insert(QStringLiteral("table.") + key, text.trimmed());
            } else if (key == QLatin1String("columns")) {
                if (!v.IsSequence()) {
                    ok = fail(v, QStringLiteral("columns must be a list"));
                } else {
                    // The order of the list is the column numbering: the first entry becomes
                    // column 1 for columnIndex and for the numbers that rowIdentityColumns
                    // returns.
                    for (const auto& c : v) {
                        Column col;
                        col.kind = ObjectKind::Column;
                        if (!parseObject(c, &col))
                            return nullptr;
                        // A column without a type has an empty text here, which ColumnType::parse
                        // rejects, so the type is in effect mandatory.
                        const QString t = col.props.value(QStringLiteral("coltype"));
                        if (!ColumnType::parse(t, &col.type)) {
                            fail(c, QStringLiteral("column \"%1\": unknown type \"%2\"").arg(col.name, t));
                            return nullptr;
                        }
                        // Stores the normalized spelling, so readers of the property see one form:
                        // "varchar(20)" becomes "char(20)", "numeric(2)" becomes "decimal(2)" and
                        // "integer" becomes "int".
                        col.props.insert(QStringLiteral("coltype"), col.type.text);
                        // Columns and controls share one name space, compared without case. The
                        // sections holding controls make the same test, so a clash is found
                        // whichever section comes first.
                        if (def->object(col.name)) {
                            fail(c, QStringLiteral("the name \"%1\" is used twice").arg(col.name));
                            return nullptr;
                        }
                        def->columns.push_back(std::move(col));
                    }
                }
            } else if (key == QLatin1String("groups")) {
                if (!v.IsSequence()) {
                    ok = fail(v, QStringLiteral("groups must be a list"));
                } else {
                    for (const auto& g : v) {
                        Group group;
                        if (!g.IsMap() || !g["by"]) {
                            fail(g, QStringLiteral("a group needs \"by\""));
                            return nullptr;
                        }
                        // The criteria may be a list or one text with commas: "region, city" and
                        // [region, city] both give the two names region and city. Empty parts
                        // between commas are dropped in the text form.
                        const YAML::Node by = g["by"];
                        if (by.IsSequence()) {
                            for (const auto& b : by)
                                group.by << qs(b.as<std::string>()).trimmed();
                        } else {
                            for (const QString& b : qs(by.as<std::string>()).split(QLatin1Char(','), Qt::SkipEmptyParts))
                                group.by << b.trimmed();
                        }
                        // Compares with case, just as the look-up of "by" above does, so the entry
                        // passed over is the one that was read.
                        const auto byEntry = [](const std::string& name, const YAML::Node&) { return name == "by"; };
                        if (!flatten(g, QString(), &group.props, nullptr, byEntry))
                            return nullptr;
                        // The order of the list is the nesting of the groups, and
                        // rowIdentityColumns relies on it to put outer criteria first.
                        def->groups.push_back(group);
                    }
                }
            } else {
                // computes, texts, buttons, bitmaps, lines, rectangles, ellipses, groupboxes, reports
                ObjectKind kind;
                QString singular = key;
                if (singular.endsWith(QLatin1String("es")) && (singular == QLatin1String("ellipses") || singular == QLatin1String("groupboxes")))
                    singular.chop(2);
                else if (singular.endsWith(QLatin1Char('s')))
                    singular.chop(1);
                // Since only a plural ending is cut, "text" is accepted like "texts". A section
                // "column" is refused here: it would otherwise store columns among the controls,
                // without the type check of the "columns" branch.
                if (!kindFromName(singular, &kind) || kind == ObjectKind::Column) {
                    fail(it->first, QStringLiteral("unknown section \"%1\"").arg(key));
                    return nullptr;
                }
                if (!v.IsSequence()) {
                    fail(v, QStringLiteral("%1 must be a list").arg(key));
                    return nullptr;
                }
                for (const auto& o : v) {
                    DwObject obj;
                    obj.kind = kind;
                    if (!parseObject(o, &obj))
                        return nullptr;
                    if (def->object(obj.name)) {
                        fail(o, QStringLiteral("the name \"%1\" is used twice").arg(obj.name));
                        return nullptr;
                    }
                    def->controls.push_back(std::move(obj));
                }
            }
            if (!ok)
                return nullptr;
        }
        // Checked only after the whole document is read, because "groups" may stand before
        // "columns" or "computes". A criterion may also name a control, such as a computed field.
        // The message carries no position, as the node is no longer at hand.
        for (const Group& g : def->groups)
            for (const QString& b : g.by)
                if (!def->column(b) && def->controlIndex(b) < 0) {
                    error = QStringLiteral("group by unknown column \"%1\"").arg(b);
                    return nullptr;
                }
        return def;
    }
};

}  // namespace

// The lower-case name that kindFromName reads back to the same kind. A value outside the
// enumeration gives a null text.
QString kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Column: return QStringLiteral("column");
    case ObjectKind::Compute: return QStringLiteral("compute");
    case ObjectKind::Text: return QStringLiteral("text");
    case ObjectKind::Button: return QStringLiteral("button");
    case ObjectKind::Bitmap: return QStringLiteral("bitmap");
    case ObjectKind::Line: return QStringLiteral("line");
    case ObjectKind::Rectangle: return QStringLiteral("rectangle");
    case ObjectKind::Ellipse: return QStringLiteral("ellipse");
    case ObjectKind::GroupBox: return QStringLiteral("groupbox");
    case ObjectKind::Report: return QStringLiteral("report");
    case ObjectKind::Graph: return QStringLiteral("graph");
    }
    return QString();
}

// Ignores case and surrounding blanks and leaves `kind` alone when nothing matches. "oval" is a
// second name of the ellipse, so kindName answers "ellipse" for it.
bool kindFromName(const QString& name, ObjectKind* kind)
{
    static const std::pair<const char*, ObjectKind> names[] = {
        {"column", ObjectKind::Column}, {"compute", ObjectKind::Compute}, {"text", ObjectKind::Text},
        {"button", ObjectKind::Button}, {"bitmap", ObjectKind::Bitmap}, {"line", ObjectKind::Line},
        {"rectangle", ObjectKind::Rectangle}, {"ellipse", ObjectKind::Ellipse}, {"oval", ObjectKind::Ellipse},
        {"groupbox", ObjectKind::GroupBox}, {"report", ObjectKind::Report}, {"graph", ObjectKind::Graph},
    };
    const QString l = name.trimmed().toLower();
    for (const auto& [n, k] : names)
        if (l == QLatin1String(n)) {
            *kind = k;
            return true;
        }
    return false;
}

// Accepts one word with an optional single number in parentheses, in any case and with blanks
// around the parts. "decimal(10,2)" does not match, because the only number allowed is that of the
// places. `out` is written only on success, so a caller may keep a default in it.
bool ColumnType::parse(const QString& text, ColumnType* out)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([a-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QString base = m.captured(1).toLower();
    const bool hasN = !m.captured(2).isEmpty();
    const int n = m.captured(2).toInt();
    ColumnType t;
    // The three text types become one. Without a number the length is 0 and the text "char(0)",
    // which stands for a column with no width limit.
    if (base == QLatin1String("char") || base == QLatin1String("varchar") || base == QLatin1String("string")) {
        t.valueType = Type::String;
        t.length = n;
        t.text = QStringLiteral("char(%1)").arg(n);
    } else if (hasN && base != QLatin1String("decimal") && base != QLatin1String("numeric")) {
        return false;
    } else if (base == QLatin1String("long")) {
        t = {Type::Long, 0, -1, QStringLiteral("long")};
    } else if (base == QLatin1String("ulong")) {
        t = {Type::ULong, 0, -1, QStringLiteral("ulong")};
    } else if (base == QLatin1String("int") || base == QLatin1String("integer")) {
        // Shares the value type with "long" but keeps its own text, so the declared name survives
        // in "coltype". "timestamp" relates to "datetime" in the same way.
        t = {Type::Long, 0, -1, QStringLiteral("int")};
    } else if (base == QLatin1String("number") || base == QLatin1String("double")) {
        t = {Type::Double, 0, -1, QStringLiteral("number")};
    } else if (base == QLatin1String("real")) {
        t = {Type::Real, 0, -1, QStringLiteral("real")};
    } else if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
        // The number is the count of places and may not exceed what Decimal can hold. Without one
        // the places are -1, meaning that values are not rounded to a fixed count: "decimal(2)"
        // gives 2, "decimal" gives -1.
        if (hasN && n > Decimal::MaxScale)
            return false;
        t = {Type::Decimal, 0, hasN ? n : -1, hasN ? QStringLiteral("decimal(%1)").arg(n) : QStringLiteral("decimal")};
    } else if (base == QLatin1String("date")) {
        t = {Type::Date, 0, -1, QStringLiteral("date")};
    } else if (base == QLatin1String("datetime")) {
        t = {Type::DateTime, 0, -1, QStringLiteral("datetime")};
    } else if (base == QLatin1String("timestamp")) {
        t = {Type::DateTime, 0, -1, QStringLiteral("timestamp")};
    } else if (base == QLatin1String("time")) {
        t = {Type::Time, 0, -1, QStringLiteral("time")};
    } else if (base == QLatin1String("blob")) {
        t = {Type::Blob, 0, -1, QStringLiteral("blob")};
    } else {
        return false;
    }
    *out = t;
    return true;
}

// PropertyMap ---------------------------------------------------------------------------

const PropertyMap::Entry* PropertyMap::find(const QString& key) const
{
    // A map that was never written has no data block at all, so the null pointer stands for
    // "empty" and has to be tested before each use.
    if (!d_)
        return nullptr;
    const std::vector<Entry>& v = d_->entries;
    // The binary search depends on the entries being sorted by key without duplicates; every
    // method that adds an entry has to keep that order. Comparison is with case, which works
    // because the loader stores keys in lower case.
    const auto it = std::lower_bound(v.begin(), v.end(), key, [](const Entry& e, const QString& k) { return e.first < k; });
    return it != v.end() && it->first == key ? &*it : nullptr;
}

// The one way to writable entries: creates the block on first use and separates it from copies
// that share it. Call it only when a change will really follow, since it may copy the entire map.
std::vector<PropertyMap::Entry>& PropertyMap::entries()
{
    if (!d_)
        d_ = new Data;
    return d_->entries;   // detached from other maps by the non-const access
}

const std::vector<PropertyMap::Entry>& PropertyMap::asKeyValueRange() const
{
    // A static empty vector, so that the returned reference stays valid even for a map without
    // data.
    static const std::vector<Entry> none;
    return d_ ? d_->entries : none;
}

// Adds the key with an empty text when it is missing, at the position that keeps the order. The
// reference holds only until the next insertion or removal, which may move the entries.
QString& PropertyMap::operator[](const QString& key)
{
    std::vector<Entry>& v = entries();
    auto it = std::lower_bound(v.begin(), v.end(), key, [](const Entry& e, const QString& k) { return e.first < k; });
    if (it == v.end() || it->first != key)
        it = v.insert(it, Entry(key, QString()));
    return it->second;
}

QString PropertyMap::take(const QString& key)
{
    // Looks first through the const path, so asking for a missing key neither creates a data block
    // nor separates a shared one.
    if (!find(key))
        return QString();
    std::vector<Entry>& v = entries();
    auto it = std::lower_bound(v.begin(), v.end(), key, [](const Entry& e, const QString& k) { return e.first < k; });
    QString value = std::move(it->second);
    v.erase(it);
    return value;
}

qsizetype PropertyMap::remove(const QString& key)
{
    if (!find(key))
        return 0;
    take(key);
    return 1;
}

// The cheap way to fill a map whose keys arrive in ascending order: each goes to the end without a
// search. After "a" and "c", a key "b" is not greater than the last and takes the slower path; so
// does a second "c", which therefore cannot become a duplicate.
void PropertyMap::append(const QString& key, const QString& value, qsizetype expected)
{
    std::vector<Entry>& v = entries();
    if (!v.empty() && !(v.back().first < key)) {
        insert(key, value);   // out of order: placed by name
        return;
    }
    // Has an effect only while the capacity is below `expected`, so passing the same figure with
    // each call costs nothing.
    if (expected > 0)
        v.reserve(size_t(expected));
    v.emplace_back(key, value);
}

bool PropertyMap::operator==(const PropertyMap& other) const
{
    // Two maps sharing one block are equal without a look at the entries. Otherwise the sorted
    // order makes a plain comparison in sequence enough, and a map without a block equals one
    // whose block is empty.
    return d_ == other.d_ || asKeyValueRange() == other.asKeyValueRange();
}

// Works for both stored forms of a flag, "yes" and "1". An expression kept as the value reads as
// false, as it is not evaluated here.
bool DwObject::flag(const QString& key) const { return isTrueText(props.value(key)); }

// A column that names no style, or a blank one, has the style "edit".
QString Column::editStyle() const
{
    const QString s = props.value(QStringLiteral("edit.style")).trimmed().toLower();
    return s.isEmpty() ? QStringLiteral("edit") : s;
}

// The name on the database side, possibly qualified like "orders.id"; without one the column's own
// name serves.
QString Column::dbName() const
{
    const QString d = props.value(QStringLiteral("dbname")).trimmed();
    return d.isEmpty() ? name : d;
}

// Counts from 1 so that 0 can mean "no such column"; subtract 1 before indexing `columns`.
int Definition::columnIndex(const QString& n) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

namespace {

// The items of the ORDER BY of the outermost query of `select`: the last
// ORDER BY outside parentheses and quotes, up to its end (a closing
// parenthesis, ";", LIMIT, OFFSET, FETCH or FOR), split at its commas.
QStringList orderByItems(const QString& select)
{
    // Finds candidates anywhere in the text, also in subqueries and literals; the marks computed
    // next decide which of them count.
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(QStringLiteral("^(limit|offset|fetch|for)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Depth 0 outside quotes, for each position.
    std::vector<bool> top(size_t(select.size()) + 1, false);
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < select.size(); ++i) {
        const QChar c = select[i];
        // The mark is set before the character itself is handled, so an opening parenthesis still
        // counts as outside and its closing partner as inside. A closing parenthesis marked as
        // outside therefore has no partner before it, which is what ends the list further down. A
        // doubled quote within a literal closes and reopens it, leaving the state correct.
        top[size_t(i)] = depth == 0 && quote.isNull();
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        }
    }
    qsizetype from = -1;
    // The last match wins. In "SELECT a, rank() OVER (ORDER BY b) FROM t ORDER BY c" the first one
    // lies in parentheses and is ignored, so reading starts after the second and the result is the
    // single item "c".
    for (auto m = orderBy.globalMatch(select); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        if (top[size_t(match.capturedStart())])
            from = match.capturedEnd();
    }
    QStringList items;
    if (from < 0)
        return items;
    QString item;
    for (qsizetype i = from; i < select.size(); ++i) {
        const QChar c = select[i];
        const bool atTop = top[size_t(i)];
        // A keyword is tried only where no letter or digit comes before it, so "creditlimit" is
        // not cut at "limit". Eight characters hold the longest keyword and the one after it,
        // which the word boundary needs to tell "for" from "format".
        if (atTop
            && (c == u')' || c == u';'
                || ((i == from || !select[i - 1].isLetterOrNumber()) && end.match(select.mid(i, 8)).hasMatch())))
            break;
        // Only commas outside parentheses separate: "coalesce(a, b), c" gives "coalesce(a, b)" and
        // "c".
        if (atTop && c == u',') {
            items << item.trimmed();
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item has no comma behind it and would otherwise be lost.
    items << item.trimmed();
    return items;
}

}  // namespace

// Returns column numbers from 1, without duplicates, in order of weight: group criteria, then the
// sort or, lacking one, the ORDER BY of the SELECT, then the keys. With columns id (key), region
// and city, a group by region and the sort "city a, region d" the result is 2, 3, 1.
std::vector<int> rowIdentityColumns(const Definition& def, const QString& sort)
{
    std::vector<int> out;
    // Drops 0, the answer of columnIndex for an unknown name, and numbers out of range, so callers
    // can pass on any result unchecked. The first mention of a column fixes its place.
    auto add = [&](int column) {
        if (column >= 1 && column <= int(def.columns.size()) && std::find(out.begin(), out.end(), column) == out.end())
            out.push_back(column);
    };
    // A group by a computed field finds no column and adds nothing.
    for (const Group& g : def.groups)
        for (const QString& by : g.by)
            add(def.columnIndex(by.trimmed()));

    static const QRegularExpression direction(QStringLiteral("\\s+(a|d|asc|desc)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (QString key : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Cuts the direction first, since the rest must be a bare name or number: "#3 d" becomes
        // "#3" and then column 3, "city A" becomes "city". A criterion that is an expression finds
        // no column and is left out.
        key = key.trimmed().remove(direction);
        add(key.startsWith(QLatin1Char('#')) ? key.mid(1).toInt() : def.columnIndex(key));
    }
    // The rows stand in the order of the sort criteria when there are any.
    if (sort.trimmed().isEmpty()) {
        // Removes the direction and the placing of nulls, so "o.city desc nulls last" leaves
        // "o.city".
        static const QRegularExpression ordering(QStringLiteral("\\s+(asc|desc)(\\s+nulls\\s+(first|last))?$|"
                                                                "\\s+nulls\\s+(first|last)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // One name with at most one qualifier; the capture is the part after the dot. Function
        // calls, quoted names and longer paths do not match and are skipped.
        static const QRegularExpression name(QStringLiteral("^(?:[A-Za-z_]\\w*\\.)?([A-Za-z_]\\w*)$"));
        for (QString item : orderByItems(def.dw.value(QStringLiteral("table.select")))) {
            item = item.remove(ordering).trimmed();
            bool ordinal = false;
            // An item that is a number, as in ORDER BY 2, stands for a position in the select
            // list, taken here as the column number of the definition.
            const int position = item.toInt(&ordinal);
            if (ordinal) {
                add(position);
                continue;
            }
            const QRegularExpressionMatch m = name.match(item);
            if (!m.hasMatch())
                continue;
            int column = 0;
            // The complete database name goes first, because bare names can be ambiguous: with the
            // columns "c.id" and "o.id", the item "o.id" must find the second, while a comparison
            // of last parts alone would stop at the first. Only then are last parts compared, and
            // finally the column's own name.
            for (size_t i = 0; i < def.columns.size() && column == 0; ++i)
                if (def.columns[i].dbName().compare(item, Qt::CaseInsensitive) == 0)
                    column = int(i) + 1;
            for (size_t i = 0; i < def.columns.size() && column == 0; ++i) {
                const QString db = def.columns[i].dbName();
                if (db.section(QLatin1Char('.'), -1).compare(m.captured(1), Qt::CaseInsensitive) == 0)
                    column = int(i) + 1;
            }
            add(column ? column : def.columnIndex(m.captured(1)));
        }
    }
    // Keys come last, as they settle what the ordering columns leave equal; those already listed
    // keep their earlier place.
    for (size_t i = 0; i < def.columns.size(); ++i)
        if (def.columns[i].isKey())
            add(int(i) + 1);
    return out;
}

// The pointer leads into `columns` and is invalid once that vector grows or shrinks. Null for an
// unknown name.
const Column* Definition::column(const QString& n) const
{
    const int i = columnIndex(n);
    return i > 0 ? &columns[size_t(i - 1)] : nullptr;
}

// Counts from 0 with -1 for "not found", unlike columnIndex, so the two results must not be mixed
// or tested alike.
int Definition::controlIndex(const QString& n) const
{
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Columns are searched before controls. The loader uses this to detect a name used twice, and the
// pointer is good only until the vector concerned changes.
DwObject* Definition::object(const QString& n)
{
    const int c = columnIndex(n);
    if (c > 0)
        return &columns[size_t(c - 1)];
    const int i = controlIndex(n);
    return i >= 0 ? &controls[size_t(i)] : nullptr;
}

const DwObject* Definition::object(const QString& n) const
{
    // The cast is sound because the other overload only searches, and the result is const again
    // for the caller.
    return const_cast<Definition*>(this)->object(n);
}

QStringList Definition::objectNames() const
{
    QStringList names;
    for (const auto& c : columns)
        names << c.name;
    for (const auto& c : controls)
        names << c.name;
    return names;
}

// Returns null on failure and then fills `error`, if given, with the name and the reason, as in
// "d_orders: ...". On success `error` is not touched, so callers should test the returned pointer.
std::shared_ptr<Definition> parseDefinition(const QString& yamlText, const QString& name, QString* error)
{
    Loader loader;
    std::shared_ptr<Definition> def;
    // Covers the walk as well as the parsing, because conversions such as as<std::string>() throw
    // too when a node is not of the kind wanted.
    try {
        const YAML::Node root = YAML::Load(yamlText.toStdString());
        def = loader.load(root, name);
    } catch (const YAML::Exception& e) {
        loader.error = rt::internal::yaml::errorText(e);
        def.reset();
    }
    if (!def && error)
        *error = (name.isEmpty() ? QString() : name + QStringLiteral(": ")) + loader.error;
    return def;
}

std::shared_ptr<Definition> loadDefinitionFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return nullptr;
    }
    // The file name without its last suffix becomes the object's name, so "d_orders.yaml" must
    // hold an object called d_orders if it states a name at all.
    return parseDefinition(QString::fromUtf8(f.readAll()), QFileInfo(path).completeBaseName(), error);
}

// Maps the known spellings to "yes" or "no" and returns anything else exactly as given, blanks
// included, so that expressions in flag properties survive.
QString normalizeFlag(const QString& text)
{
    const QString l = text.trimmed().toLower();
    if (l == QLatin1String("yes") || l == QLatin1String("true") || l == QLatin1String("y") || l == QLatin1String("1"))
        return QStringLiteral("yes");
    if (l == QLatin1String("no") || l == QLatin1String("false") || l == QLatin1String("n") || l == QLatin1String("0"))
        return QStringLiteral("no");
    return text;
}

// Accepts the same spellings that normalizeFlag turns into "yes"; keep the two in step. Everything
// else is false, the empty text included.
bool isTrueText(const QString& text)
{
    const QString l = text.trimmed().toLower();
    return l == QLatin1String("yes") || l == QLatin1String("true") || l == QLatin1String("1") || l == QLatin1String("y");
}

}  // namespace rt::dw
