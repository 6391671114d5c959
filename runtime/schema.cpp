/*
 * Turns numbered YAML migration definitions into SQL statements for SQLite and PostgreSQL.
 * fromDirectory() reads the files and fromTexts() hands each text to parseMigration(), which
 * checks it and fills one Migration with a statement list per backend plus its calls, flags and
 * declared decimals. The helpers report a definition error by throwing; fromTexts() catches it,
 * stores the text with the file name and drops the migrations, so a Schema holds a complete sorted
 * set or an error. compiled() and fromCompiled() write and read the same data as a binary stream,
 * which builtIn() prefers over parsing YAML.
 */
#include "runtime/schema.h"

#include "runtime/datetime.h"
#include "runtime/schema_p.h"
#include "runtime/object.h"
#include "runtime/sql.h"
#include "runtime/transaction.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>
#include <yaml-cpp/yaml.h>

namespace rt {

using namespace internal;

namespace {

constexpr int kMaxDecimalPrecision = Schema::MaxDecimalPrecision;

// A definition error; the loader adds the file name.
struct DefinitionError : std::runtime_error {
    explicit DefinitionError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Ends the parsing of the current file: the exception passes through the helpers up to
// fromTexts(). Being noreturn, it lets callers go on below a failed check as if the condition
// held.
[[noreturn]] void fail(const QString& text) { throw DefinitionError(text); }

// A list or mapping in place of a single value makes as() throw a YAML exception. fromTexts()
// catches that as well, but the message then lacks the table and column that fail() texts carry.
QString str(const YAML::Node& n) { return QString::fromStdString(n.as<std::string>()); }

QString name(const YAML::Node& n, const QString& what)
{
    // One leading letter or underscore and up to 62 more characters make the limit of 63. The
    // pattern admits no double quote and no percent sign, which is why quoted() needs no escaping
    // and names can go through QString::arg() unchanged.
    static const QRegularExpression valid(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!n || !n.IsScalar())
        fail(QStringLiteral("%1: a name is required").arg(what));
    const QString s = str(n);
    if (!valid.match(s).hasMatch())
        fail(QStringLiteral("%1: invalid name '%2' (lower case letters, digits and _)").arg(what, s));
    return s;
}

QString quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

QString quotedList(const QStringList& names)
{
    QStringList q;
    for (const QString& n : names)
        q << quoted(n);
    return q.join(QStringLiteral(", "));
}

// Doubles single quotes as SQL requires: it's becomes 'it''s'. Used for defaults, which are free
// text, unlike the names that quoted() takes.
QString textLiteral(const QString& s)
{
    QString e = s;
    e.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + e + QLatin1Char('\'');
}

// Refuses a key outside the list, so a misspelling such as not_nul stops the load instead of
// silently dropping the constraint. A new key must be added to the list at the call as well as to
// the code that reads it.
void checkKeys(const YAML::Node& map, std::initializer_list<const char*> allowed, const QString& what)
{
    if (!map.IsMap())
        fail(QStringLiteral("%1: a mapping is expected").arg(what));
    for (const auto& kv : map) {
        const std::string key = kv.first.as<std::string>();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            fail(QStringLiteral("%1: unknown key '%2'").arg(what, QString::fromStdString(key)));
    }
}

// Accepts a single name as a list of one, so "columns: emp_no" equals "columns: [emp_no]". An
// empty list is refused, because it would give SQL with empty parentheses.
QStringList nameList(const YAML::Node& n, const QString& what)
{
    QStringList out;
    if (n.IsScalar()) {
        out << name(n, what);
    } else if (n.IsSequence() && n.size() > 0) {
        for (const auto& item : n)
            out << name(item, what);
    } else {
        fail(QStringLiteral("%1: a list of column names is expected").arg(what));
    }
    return out;
}

// An absent key counts as false. A key that is present must hold a YAML boolean; other values make
// as() throw, which fromTexts() reports as the file's error.
bool flag(const YAML::Node& map, const char* key)
{
    const YAML::Node n = map[key];
    return n && n.as<bool>();
}

// Column --------------------------------------------------------------------------

struct Column {
    QString name;
    QString kind;      // char, varchar, smallint, integer, bigint, decimal, date, datetime, time, text, blob
    // Stays 0 for the other kinds; columnSql() takes a value above 0 as the sign that a length
    // check is needed.
    int length = 0;    // char / varchar
    int precision = 0; // decimal
    int scale = 0;
    bool notNull = false;
    bool primaryKey = false;
    bool unique = false;
    // Unset when the definition gives no default or a null one. An empty string is a default of
    // its own and becomes '' on a text column.
    std::optional<QString> defaultValue;
};

Column parseColumn(const YAML::Node& n, const QString& table)
{
    const QString where = QStringLiteral("table %1").arg(table);
    checkKeys(n, {"name", "type", "not_null", "default", "primary_key", "unique"}, where + QStringLiteral(" column"));
    Column c;
    c.name = name(n["name"], where + QStringLiteral(" column"));
    const QString what = QStringLiteral("column %1.%2").arg(table, c.name);
    if (!n["type"] || !n["type"].IsScalar())
        fail(what + QStringLiteral(": a type is required"));
    // Case and spaces are normalised before matching, so "Decimal(12, 2)" is read as
    // "decimal(12,2)" and captured as decimal, 12 and 2. An argument left out gives an empty
    // capture, which hasArg and hasScale below rely on.
    const QString type = str(n["type"]).trimmed().toLower().remove(QLatin1Char(' '));
    static const QRegularExpression re(QStringLiteral("^([a-z]+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    const auto m = re.match(type);
    if (!m.hasMatch())
        fail(what + QStringLiteral(": unknown type '%1'").arg(type));
    c.kind = m.captured(1);
    const bool hasArg = !m.captured(2).isEmpty();
    const bool hasScale = !m.captured(3).isEmpty();
    if (c.kind == QLatin1String("char") || c.kind == QLatin1String("varchar")) {
        c.length = m.captured(2).toInt();
        // toInt() gives 0 for a number too large for an int, so an overflowing length is refused
        // here together with char(0). A second argument, as in char(10,2), is refused too.
        if (!hasArg || hasScale || c.length < 1)
            fail(what + QStringLiteral(": %1 needs a length, as %1(10)").arg(c.kind));
    } else if (c.kind == QLatin1String("decimal")) {
        c.precision = m.captured(2).toInt();
        c.scale = m.captured(3).toInt();
        // The scale may be left out: decimal(5) has an empty third capture, which toInt() turns
        // into 0, giving decimal(5,0). decimal(15,15) still passes, while decimal(16,2) exceeds
        // the precision limit and decimal(4,5) has more decimals than digits.
        if (!hasArg || c.precision < 1 || c.precision > kMaxDecimalPrecision || c.scale > c.precision)
            fail(what + QStringLiteral(": decimal needs (precision, scale) with precision 1 to %1")
                            .arg(kMaxDecimalPrecision));
    } else {
        static const QStringList plain = {QStringLiteral("smallint"), QStringLiteral("integer"),
                                          QStringLiteral("bigint"),   QStringLiteral("date"),
                                          QStringLiteral("datetime"), QStringLiteral("time"),
                                          QStringLiteral("text"),     QStringLiteral("blob")};
        // These kinds take no argument, so integer(4) fails just as a misspelt type does. A kind
        // added here also needs a look at typeSql() and defaultSql(), whose last branches treat
        // what is left as a same-named type with a numeric default.
        if (!plain.contains(c.kind) || hasArg)
            fail(what + QStringLiteral(": unknown type '%1'").arg(type));
    }
    c.notNull = flag(n, "not_null");
    c.primaryKey = flag(n, "primary_key");
    c.unique = flag(n, "unique");
    // An explicit null means the same as no default, so no DEFAULT clause is written for it.
    if (n["default"] && !n["default"].IsNull()) {
        if (!n["default"].IsScalar())
            fail(what + QStringLiteral(": a default must be a single value"));
        c.defaultValue = str(n["default"]);
    }
    return c;
}

bool isText(const Column& c) { return c.kind == QLatin1String("char") || c.kind == QLatin1String("varchar") || c.kind == QLatin1String("text"); }

QString typeSql(const Column& c, Backend b)
{
    const bool pg = b == Backend::PostgreSQL;
    if (c.kind == QLatin1String("char") || c.kind == QLatin1String("varchar"))
        return QStringLiteral("VARCHAR(%1)").arg(c.length);
    if (c.kind == QLatin1String("decimal"))
        return QStringLiteral("NUMERIC(%1,%2)").arg(c.precision).arg(c.scale);
    if (c.kind == QLatin1String("datetime"))
        return pg ? QStringLiteral("TIMESTAMP(3)") : QStringLiteral("DATETIME");
    if (c.kind == QLatin1String("time"))
        return pg ? QStringLiteral("TIME(3)") : QStringLiteral("TIME");
    if (c.kind == QLatin1String("blob"))
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    // What is left, smallint, integer, bigint, date and text, has the same name on both backends.
    return c.kind.toUpper();
}

// Gives the SQL text after DEFAULT. The caller must have checked that defaultValue is set, since
// it is dereferenced at once. The order of the branches matters: the words now and today are
// tested before the general date and time pattern, which would refuse their letters.
QString defaultSql(const Column& c, Backend b, const QString& what)
{
    const bool pg = b == Backend::PostgreSQL;
    const QString v = *c.defaultValue;
    // Neither backend keeps a zero character in text, and a statement would end at it.
    if (v.contains(QChar(0)))
        fail(what + QStringLiteral(": a default cannot hold a zero character"));
    // Text kinds come before the special words, so a varchar column with the default now gets the
    // literal 'now' and not the clock.
    if (isText(c))
        return textLiteral(v);
    if (c.kind == QLatin1String("blob"))
        fail(what + QStringLiteral(": a blob column has no default"));
    if (c.kind == QLatin1String("datetime") && v == QLatin1String("now"))
        return pg ? QStringLiteral("LOCALTIMESTAMP(3)") : sql::sqliteClockText();
    if (c.kind == QLatin1String("date") && v == QLatin1String("today"))
        return pg ? QStringLiteral("CURRENT_DATE") : QStringLiteral("(date('now', 'localtime'))");
    // The pattern admits digits, blanks, colons, dots and hyphens. A word therefore fails unless a
    // branch above has taken it: now works for datetime but is refused for time, and today works
    // for date alone.
    if (c.kind == QLatin1String("date") || c.kind == QLatin1String("datetime") || c.kind == QLatin1String("time")) {
        static const QRegularExpression temporal(QStringLiteral("^[0-9: .-]+$"));
        if (!temporal.match(v).hasMatch())
            fail(what + QStringLiteral(": invalid default '%1'").arg(v));
        return textLiteral(v);
    }
    // The value goes into the statement without quotes, so it must be a plain number in full:
    // -12.50 passes, while 1e3, .5 and an empty string are refused.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(v).hasMatch())
        fail(what + QStringLiteral(": the default '%1' is not a number").arg(v));
    return v;
}

// "col" TYPE [NOT NULL] [DEFAULT x] [SQLite checks]. The decimal check is
// plain SQL (rt::sql::sqliteDecimalCheck), whatever other migrations the
// definitions hold.
QString columnSql(const Column& c, Backend b, const QString& table)
{
    const QString what = QStringLiteral("column %1.%2").arg(table, c.name);
    QString s = quoted(c.name) + QLatin1Char(' ') + typeSql(c, b);
    if (c.notNull)
        s += QStringLiteral(" NOT NULL");
    if (c.defaultValue)
        s += QStringLiteral(" DEFAULT ") + defaultSql(c, b, what);
    if (b == Backend::SQLite) {
        // SQLite does not enforce the length in VARCHAR(n), so it needs a check of its own. A
        // column tkt_no of char(10) gets CONSTRAINT "tkt_no__length" CHECK (length("tkt_no") <=
        // 10). A null still passes, because a CHECK refuses a row only when its expression is
        // false.
        if (c.length > 0)
            s += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                     .arg(quoted(c.name + QStringLiteral("__length")), quoted(c.name))
                     .arg(c.length);
        if (c.kind == QLatin1String("decimal")) {
            s += QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
                     .arg(quoted(c.name + QStringLiteral("__decimal")),
                          sql::sqliteDecimalCheck(quoted(c.name), c.precision, c.scale));
        }
    }
    return s;
}

// Tables and indexes share one name space on both backends; a migration
// that creates a name twice would fail on the database, so it is refused
// as a definition error.
void claimName(std::set<QString>& relations, const QString& relation, const QString& what)
{
    if (!relations.insert(relation).second)
        fail(what + QStringLiteral(": the name %1 is already used by a table or index of this migration").arg(relation));
}

QString indexSql(const YAML::Node& n, const QString& table, const QString& what, std::set<QString>& relations)
{
    checkKeys(n, {"name", "table", "columns", "unique"}, what);
    const QStringList cols = nameList(n["columns"], what);
    // The default name is cut to 63 characters, the limit name() sets for given ones: columns a
    // and b of ticket give ix_ticket_a_b. Two long names can become equal through the cut;
    // claimName() then refuses the second within the same migration.
    const QString indexName = n["name"] ? name(n["name"], what)
                                        : QStringLiteral("ix_%1_%2").arg(table, cols.join(QLatin1Char('_'))).left(63);
    claimName(relations, indexName, what);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(flag(n, "unique") ? QStringLiteral("UNIQUE ") : QString(), quoted(indexName), quoted(table),
             quotedList(cols));
}

// Without on_delete the result is empty, which leaves the database's default action in force. The
// value is written into the statement unquoted, so it must equal one of the listed phrases after
// trimming and lower-casing; "set null" needs exactly one blank between its words.
QString onDeleteSql(const YAML::Node& n, const QString& what)
{
    if (!n)
        return {};
    const QString v = str(n).trimmed().toLower();
    static const QStringList allowed = {QStringLiteral("cascade"), QStringLiteral("set null"),
                                        QStringLiteral("restrict"), QStringLiteral("no action")};
    if (!allowed.contains(v))
        fail(what + QStringLiteral(": on_delete must be cascade, set null, restrict or no action"));
    return QStringLiteral(" ON DELETE ") + v.toUpper();
}

void noteDecimal(Schema::Migration& m, const QString& table, const Column& c)
{
    const bool decimal = c.kind == QLatin1String("decimal");
    // Other types are recorded too, with precision 0. That entry lets decimalColumn() stop at the
    // newest definition of a column instead of finding an older decimal one behind it.
    m.decimals[table + QLatin1Char('.') + c.name] = {decimal ? c.precision : 0, decimal ? c.scale : 0};
}

// Checks one table definition and appends its CREATE TABLE and CREATE INDEX statements to both
// lists. Columns are read in full first, because keys, unique lists and foreign keys are checked
// against the set of known names. A failure part way leaves the migration half filled, which does
// no harm since fromTexts() then discards it.
void addTable(const YAML::Node& t, Schema::Migration& m, std::set<QString>& relations)
{
    QStringList& sqlite = m.sqlite;
    QStringList& pg = m.postgres;
    checkKeys(t, {"name", "columns", "primary_key", "unique", "indexes", "foreign_keys", "checks"}, QStringLiteral("table"));
    const QString table = name(t["name"], QStringLiteral("table"));
    const QString where = QStringLiteral("table ") + table;
    claimName(relations, table, where);
    if (!t["columns"] || !t["columns"].IsSequence() || t["columns"].size() == 0)
        fail(where + QStringLiteral(": columns are required"));
    std::vector<Column> columns;
    std::set<QString> known;
    for (const auto& cn : t["columns"]) {
        Column c = parseColumn(cn, table);
        if (!known.insert(c.name).second)
            fail(where + QStringLiteral(": column %1 is defined twice").arg(c.name));
        // Must come before the move below, which leaves c without its name.
        noteDecimal(m, table, c);
        columns.push_back(std::move(c));
    }
    auto checkColumns = [&](const QStringList& cols, const QString& what) {
        for (const QString& c : cols) {
            if (!known.count(c))
                fail(where + QStringLiteral(": %1 names the unknown column %2").arg(what, c));
        }
    };

    QStringList primary;
    for (const Column& c : columns) {
        // Several columns marked this way form one composite key, in the order the columns are
        // defined. The table's own primary_key list is the way to choose another order, and giving
        // both forms is refused.
        if (c.primaryKey)
            primary << c.name;
    }
    if (t["primary_key"]) {
        if (!primary.isEmpty())
            fail(where + QStringLiteral(": primary key given twice"));
        primary = nameList(t["primary_key"], where + QStringLiteral(" primary_key"));
    }
    checkColumns(primary, QStringLiteral("primary_key"));

    QList<QStringList> uniques;
    for (const Column& c : columns) {
        if (c.unique)
            uniques << QStringList{c.name};
    }
    // Each item is a constraint of its own, and a bare name counts as a list of one. So [a, b]
    // gives UNIQUE ("a") and UNIQUE ("b"), while [[a, b]] gives the single constraint UNIQUE ("a",
    // "b").
    if (const YAML::Node u = t["unique"]) {
        if (!u.IsSequence())
            fail(where + QStringLiteral(": unique is a list of column lists"));
        for (const auto& item : u)
            uniques << nameList(item, where + QStringLiteral(" unique"));
    }
    for (const QStringList& u : uniques)
        checkColumns(u, QStringLiteral("unique"));

    // The same statements on both backends.
    QStringList indexes;
    // Built once, before the loop over the backends: indexSql() claims the index name, so a second
    // call for the other backend would be refused as a duplicate.
    if (const YAML::Node ixs = t["indexes"]) {
        for (const auto& ix : ixs) {
            if (ix["table"])
                fail(where + QStringLiteral(": an index inside a table names no table"));
            indexes << indexSql(ix, table, where + QStringLiteral(" index"), relations);
        }
    }

    // The definition is walked once per backend because column types, defaults and checks differ.
    // Nothing in this loop may claim a name, or the second pass would fail.
    for (Backend b : {Backend::SQLite, Backend::PostgreSQL}) {
        QStringList parts;
        for (const Column& c : columns)
            parts << columnSql(c, b, table);
        if (!primary.isEmpty())
            parts << QStringLiteral("PRIMARY KEY (%1)").arg(quotedList(primary));
        for (const QStringList& u : uniques)
            parts << QStringLiteral("UNIQUE (%1)").arg(quotedList(u));
        if (const YAML::Node fks = t["foreign_keys"]) {
            for (const auto& fk : fks) {
                const QString what = where + QStringLiteral(" foreign key");
                checkKeys(fk, {"columns", "references", "ref_columns", "on_delete"}, what);
                const QStringList cols = nameList(fk["columns"], what);
                checkColumns(cols, QStringLiteral("a foreign key"));
                // The referenced table is not looked up among this migration's tables, since it
                // can come from an earlier one. Its name and those in ref_columns are checked for
                // form and number only.
                const QString ref = name(fk["references"], what);
                // Without ref_columns the key refers to the other table's primary key.
                QString target = quoted(ref);
                if (fk["ref_columns"]) {
                    const QStringList refCols = nameList(fk["ref_columns"], what);
                    if (refCols.size() != cols.size())
                        fail(what + QStringLiteral(": columns and ref_columns differ in number"));
                    target += QStringLiteral(" (%1)").arg(quotedList(refCols));
                }
                parts << QStringLiteral("FOREIGN KEY (%1) REFERENCES %2%3")
                             .arg(quotedList(cols), target, onDeleteSql(fk["on_delete"], what));
            }
        }
        if (const YAML::Node checks = t["checks"]) {
            for (const auto& ck : checks) {
                const QString what = where + QStringLiteral(" check");
                checkKeys(ck, {"name", "expr"}, what);
                if (!ck["expr"] || !ck["expr"].IsScalar())
                    fail(what + QStringLiteral(": expr is required"));
                // The expression is copied as written into the statements of both backends, so it
                // must be SQL that both accept.
                parts << QStringLiteral("CONSTRAINT %1 CHECK (%2)").arg(quoted(name(ck["name"], what)), str(ck["expr"]));
            }
        }
        QStringList& out = b == Backend::SQLite ? sqlite : pg;
        // Both values are passed in one arg() call, which substitutes them in a single pass. With
        // two chained calls, a %2 inside a default or check expression, as in LIKE 'a%2', would be
        // taken for a place marker. The table comes before its indexes because they need it to
        // exist.
        out << QStringLiteral("CREATE TABLE %1 (\n    %2\n)").arg(quoted(table), parts.join(QStringLiteral(",\n    ")));
        out << indexes;
    }
}

Schema::Migration parseMigration(int version, const QString& migrationName, const QByteArray& text)
{
    Schema::Migration m;
    m.version = version;
    m.name = migrationName;
    const YAML::Node root = YAML::Load(text.toStdString());
    // An empty file is a valid migration without statements; it still takes up its version number.
    if (root.IsNull())
        return m;
    checkKeys(root,
              {"tables", "add_columns", "indexes", "sql", "calls", "rebuild_decimal_checks", "copies_tables",
               "rewrites_tables"},
              QStringLiteral("migration"));
    std::set<QString> relations;   // tables and indexes this migration creates
    // Statements are collected in the fixed order tables, add_columns, indexes, sql, whatever the
    // order of the keys in the file. An sql entry can therefore rely on the tables and columns of
    // its own migration, but an index cannot rely on something an sql entry creates.
    if (const YAML::Node tables = root["tables"]) {
        for (const auto& t : tables)
            addTable(t, m, relations);
    }
    if (const YAML::Node adds = root["add_columns"]) {
        for (const auto& a : adds) {
            checkKeys(a, {"table", "columns"}, QStringLiteral("add_columns"));
            const QString table = name(a["table"], QStringLiteral("add_columns"));
            if (!a["columns"] || !a["columns"].IsSequence())
                fail(QStringLiteral("add_columns %1: columns are required").arg(table));
            for (const auto& cn : a["columns"]) {
                const Column c = parseColumn(cn, table);
                // SQLite's ALTER TABLE ADD COLUMN accepts neither PRIMARY KEY nor UNIQUE, so this
                // is refused for both backends. A unique index in the indexes section has the same
                // effect as a unique column.
                if (c.primaryKey || c.unique)
                    fail(QStringLiteral("column %1.%2: an added column cannot be a key; add an index").arg(table, c.name));
                noteDecimal(m, table, c);
                m.sqlite << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(table), columnSql(c, Backend::SQLite, table));
                m.postgres << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(table), columnSql(c, Backend::PostgreSQL, table));
            }
        }
    }
    if (const YAML::Node indexes = root["indexes"]) {
        for (const auto& ix : indexes) {
            const QString table = name(ix["table"], QStringLiteral("index"));
            const QString s = indexSql(ix, table, QStringLiteral("index on ") + table, relations);
            m.sqlite << s;
            m.postgres << s;
        }
    }
    if (const YAML::Node statements = root["sql"]) {
        for (const auto& s : statements) {
            // A plain string goes to both backends. A mapping may name just one of them, and the
            // migration then has no such statement for the other.
            if (s.IsScalar()) {
                m.sqlite << str(s);
                m.postgres << str(s);
                continue;
            }
            checkKeys(s, {"sqlite", "postgres"}, QStringLiteral("sql"));
            if (s["sqlite"])
                m.sqlite << str(s["sqlite"]);
            if (s["postgres"])
                m.postgres << str(s["postgres"]);
        }
    }
    if (const YAML::Node calls = root["calls"]) {
        if (!calls.IsSequence())
            fail(QStringLiteral("calls: a list of function names is required"));
        // Only the form of the name is checked here, not whether a function is registered under
        // it, so a definition can be loaded by a program that lacks the function.
        for (const auto& c : calls)
            m.calls << name(c, QStringLiteral("calls"));
    }
    if (const YAML::Node rebuild = root["rebuild_decimal_checks"]) {
        if (!rebuild.IsScalar())
            fail(QStringLiteral("rebuild_decimal_checks: true or false is expected"));
        m.rebuildDecimalChecks = rebuild.as<bool>();
    }
    if (const YAML::Node copies = root["copies_tables"]) {
        if (!copies.IsScalar())
            fail(QStringLiteral("copies_tables: true or false is expected"));
        m.copiesTables = copies.as<bool>();
    }
    if (const YAML::Node rewrites = root["rewrites_tables"]) {
        if (!rewrites.IsSequence())
            fail(QStringLiteral("rewrites_tables: a list of table names is required"));
        for (const auto& t : rewrites) {
            // A bare name stands for the whole table. The two forms stay distinct in one list
            // because name() admits no dot.
            if (!t.IsMap()) {
                m.rewritesTables << name(t, QStringLiteral("rewrites_tables"));
                continue;
            }
            // A table of which the statements write only these columns.
            checkKeys(t, {"table", "columns"}, QStringLiteral("rewrites_tables"));
            const QString table = name(t["table"], QStringLiteral("rewrites_tables"));
            // One entry per column: table ticket with columns [dt_last_do] gives
            // "ticket.dt_last_do".
            for (const QString& column : nameList(t["columns"], QStringLiteral("rewrites_tables ") + table))
                m.rewritesTables << table + QLatin1Char('.') + column;
        }
    }
    return m;
}

}  // namespace

// Copies the statement while replacing each matched call by the plain SQL check; from marks the
// end of the last match, so the text between matches is kept unchanged. For
// rt_decimal_fits("face_fare", 12, 2) the check is built from the captured name, its double quotes
// included, and the numbers 12 and 2.
QString internal::plainDecimalChecks(const QString& statement)
{
    // Matches one exact spelling: a quoted lower-case name and one blank after each comma. A call
    // written differently stays in the result, so a caller can still find it there.
    static const QRegularExpression call(
        QStringLiteral("rt_decimal_fits\\((\"[a-z_][a-z0-9_]*\"), ([0-9]{1,2}), ([0-9]{1,2})\\)"));
    QString out;
    qsizetype from = 0;
    for (auto it = call.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += statement.mid(from, m.capturedStart() - from);
        out += sql::sqliteDecimalCheck(m.captured(1), m.captured(2).toInt(), m.captured(3).toInt());
        from = m.capturedEnd();
    }
    // A match ends beyond position 0, so 0 here means that none was found and the statement is
    // returned as it came.
    return from == 0 ? statement : out + statement.mid(from);
}

// Loading -------------------------------------------------------------------------

Schema Schema::fromTexts(const std::vector<std::pair<QString, QString>>& files)
{
    Schema schema;
    // The number gives the version and the rest the name: 0003_ticket.yaml is version 3, ticket.
    // Leading zeros carry no meaning, so 3_other.yaml would clash with it.
    static const QRegularExpression fileName(QStringLiteral("^(\\d+)_([a-z0-9_]+)\\.yaml$"));
    std::map<int, QString> seen;
    for (const auto& [file, text] : files) {
        const auto m = fileName.match(file);
        if (!m.hasMatch()) {
            schema.error_ = QStringLiteral("%1: a schema file is named NNNN_name.yaml").arg(file);
            break;
        }
        const int version = m.captured(1).toInt();
        // A number too large for an int is converted to 0 and is therefore refused here too.
        if (version < 1 || seen.count(version)) {
            schema.error_ = version < 1 ? QStringLiteral("%1: versions start at 1").arg(file)
                                        : QStringLiteral("%1: version %2 is also %3").arg(file).arg(version).arg(seen[version]);
            break;
        }
        seen[version] = file;
        // Two kinds of exception end a file: DefinitionError from the checks here and
        // YAML::Exception from parsing or converting a value. Both become the schema's error with
        // the file name in front, and the loop stops at the first one.
        try {
            schema.migrations_.push_back(parseMigration(version, m.captured(2), text.toUtf8()));
        } catch (const DefinitionError& e) {
            schema.error_ = QStringLiteral("%1: %2").arg(file, QString::fromStdString(e.what()));
            break;
        } catch (const YAML::Exception& e) {
            schema.error_ = QStringLiteral("%1: %2").arg(file, QString::fromStdString(e.what()));
            break;
        }
    }
    // An invalid schema holds no migrations, so a caller cannot work with the part that was read
    // before the error.
    if (!schema.error_.isEmpty())
        schema.migrations_.clear();
    // Files arrive in name order, where 10_b.yaml precedes 9_a.yaml. latestVersion() takes the
    // last element and decimalColumn() searches from the end, so both depend on this numeric
    // order.
    std::sort(schema.migrations_.begin(), schema.migrations_.end(),
              [](const Migration& a, const Migration& b) { return a.version < b.version; });
    return schema;
}

// One unreadable file makes the whole result invalid. A folder that has no matching files, or does
// not exist, gives a valid schema with no migrations and latestVersion() 0.
Schema Schema::fromDirectory(const QString& folder)
{
    std::vector<std::pair<QString, QString>> files;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList({QStringLiteral("*.yaml")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(entry));
        if (!f.open(QIODevice::ReadOnly)) {
            Schema bad;
            bad.error_ = QStringLiteral("%1: cannot be read").arg(f.fileName());
            return bad;
        }
        files.emplace_back(entry, QString::fromUtf8(f.readAll()));
    }
    return fromTexts(files);
}

Schema Schema::builtIn()
{
    static const Schema schema = [] {
        QFile file(QStringLiteral(":/db/schema.compiled"));
        if (file.open(QIODevice::ReadOnly)) {
            Schema compiled = fromCompiled(file.readAll());
            // Compiled data that cannot be read is not reported: the YAML resources are read
            // instead, and their error, if there is one, is what the caller sees.
            if (compiled.isValid())
                return compiled;
        }
        return fromDirectory(QStringLiteral(":/db/schema"));
    }();
    return schema;
}

namespace {

constexpr quint32 kSchemaMagic = 0x54534348;  // "TSCH"
// Raise this when the fields written by compiled() change: fromCompiled() reads them back by
// position and refuses data with another number, which sends builtIn() to the YAML files.
constexpr quint32 kSchemaFormat = 4;

}  // namespace

QByteArray Schema::compiled() const
{
    QByteArray data;
    if (!isValid())
        return data;
    QDataStream s(&data, QIODevice::WriteOnly);
    // Fixes the encoding of strings and lists independently of the Qt version in use.
    // fromCompiled() must set the same value.
    s.setVersion(QDataStream::Qt_6_0);
    s << kSchemaMagic << kSchemaFormat << quint32(migrations_.size());
    for (const Migration& m : migrations_) {
        // The order and integer widths here must match the reads in fromCompiled(). The lock
        // timeout and the setting for running calls are not part of the data; a schema read back
        // has their defaults.
        s << qint32(m.version) << m.name << m.sqlite << m.postgres << m.calls << m.rebuildDecimalChecks
          << m.copiesTables << m.rewritesTables << quint32(m.decimals.size());
        for (const auto& [column, decimal] : m.decimals)
            s << column << qint32(decimal.precision) << qint32(decimal.scale);
    }
    return data;
}

Schema Schema::fromCompiled(const QByteArray& data)
{
    Schema schema;
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, format = 0, count = 0;
    s >> magic >> format >> count;
    const auto damaged = [&s] { return s.status() != QDataStream::Ok; };
    // count comes from the data, so the stream's status is tested on each round: with a count far
    // beyond the real content, the loop ends at the first failed read. Wrong magic or format skips
    // it entirely.
    for (quint32 i = 0; i < count && !damaged() && magic == kSchemaMagic && format == kSchemaFormat; ++i) {
        Migration m;
        qint32 version = 0;
        quint32 decimals = 0;
        s >> version >> m.name >> m.sqlite >> m.postgres >> m.calls >> m.rebuildDecimalChecks >> m.copiesTables
            >> m.rewritesTables >> decimals;
        m.version = version;
        for (quint32 d = 0; d < decimals && !damaged(); ++d) {
            QString column;
            qint32 precision = 0, scale = 0;
            s >> column >> precision >> scale;
            m.decimals[column] = {precision, scale};
        }
        schema.migrations_.push_back(std::move(m));
    }
    // Bytes left over count as damage just as a short read does. Clearing the list also removes
    // the last migration, which may have been pushed half read, and the error makes isValid()
    // false.
    if (magic != kSchemaMagic || format != kSchemaFormat || damaged() || !s.atEnd()
        || schema.migrations_.size() != count) {
        schema.migrations_.clear();
        schema.error_ = QStringLiteral("the compiled schema cannot be read");
    }
    return schema;
}

// Relies on the list being in ascending order, which fromTexts() sets up and the compiled form
// preserves.
int Schema::latestVersion() const { return migrations_.empty() ? 0 : migrations_.back().version; }

QStringList Schema::statements(int version, Backend backend) const
{
    // An unknown version gives an empty list, the same answer as for a migration without
    // statements on that backend.
    for (const Migration& m : migrations_) {
        if (m.version == version)
            return backend == Backend::PostgreSQL ? m.postgres : m.sqlite;
    }
    return {};
}

std::optional<Schema::DecimalColumn> Schema::decimalColumn(const QString& table, const QString& column) const
{
    // Keys were stored from names that name() admits in lower case only, so Ticket and FACE_FARE
    // are looked up as "ticket.face_fare".
    const QString key = table.toLower() + QLatin1Char('.') + column.toLower();
    // Searches from the newest migration back, and the first entry found decides. If version 3
    // declared decimal(12,2) and version 9 creates the column again as integer, the entry with
    // precision 0 from version 9 gives nullopt, and version 3 is not consulted.
    for (auto m = migrations_.rbegin(); m != migrations_.rend(); ++m) {
        const auto it = m->decimals.find(key);
        if (it != m->decimals.end())
            return it->second.precision > 0 ? std::optional(it->second) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace rt
