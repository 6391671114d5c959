#include "runtime/schema.h"

#include "runtime/datetime.h"
#include "runtime/files.h"
#include "runtime/object.h"
#include "runtime/progress.h"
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

namespace {

constexpr int kMaxDecimalPrecision = Schema::MaxDecimalPrecision;
// The calls owed by programs that did not hold the function (see Calls).
constexpr char kCallTable[] = "schema_call";

// A definition error; the loader adds the file name.
struct DefinitionError : std::runtime_error {
    explicit DefinitionError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

[[noreturn]] void fail(const QString& text) { throw DefinitionError(text); }

QString str(const YAML::Node& n) { return QString::fromStdString(n.as<std::string>()); }

QString name(const YAML::Node& n, const QString& what)
{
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

QString textLiteral(const QString& s)
{
    QString e = s;
    e.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + e + QLatin1Char('\'');
}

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

bool flag(const YAML::Node& map, const char* key)
{
    const YAML::Node n = map[key];
    return n && n.as<bool>();
}

// Column --------------------------------------------------------------------------

struct Column {
    QString name;
    QString kind;      // char, varchar, smallint, integer, bigint, decimal, date, datetime, time, text, blob
    int length = 0;    // char / varchar
    int precision = 0; // decimal
    int scale = 0;
    bool notNull = false;
    bool primaryKey = false;
    bool unique = false;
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
        if (!hasArg || hasScale || c.length < 1)
            fail(what + QStringLiteral(": %1 needs a length, as %1(10)").arg(c.kind));
    } else if (c.kind == QLatin1String("decimal")) {
        c.precision = m.captured(2).toInt();
        c.scale = m.captured(3).toInt();
        if (!hasArg || c.precision < 1 || c.precision > kMaxDecimalPrecision || c.scale > c.precision)
            fail(what + QStringLiteral(": decimal needs (precision, scale) with precision 1 to %1")
                            .arg(kMaxDecimalPrecision));
    } else {
        static const QStringList plain = {QStringLiteral("smallint"), QStringLiteral("integer"),
                                          QStringLiteral("bigint"),   QStringLiteral("date"),
                                          QStringLiteral("datetime"), QStringLiteral("time"),
                                          QStringLiteral("text"),     QStringLiteral("blob")};
        if (!plain.contains(c.kind) || hasArg)
            fail(what + QStringLiteral(": unknown type '%1'").arg(type));
    }
    c.notNull = flag(n, "not_null");
    c.primaryKey = flag(n, "primary_key");
    c.unique = flag(n, "unique");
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
    return c.kind.toUpper();
}

QString defaultSql(const Column& c, Backend b, const QString& what)
{
    const bool pg = b == Backend::PostgreSQL;
    const QString v = *c.defaultValue;
    // Neither backend keeps a zero character in text, and a statement would end at it.
    if (v.contains(QChar(0)))
        fail(what + QStringLiteral(": a default cannot hold a zero character"));
    if (isText(c))
        return textLiteral(v);
    if (c.kind == QLatin1String("blob"))
        fail(what + QStringLiteral(": a blob column has no default"));
    if (c.kind == QLatin1String("datetime") && v == QLatin1String("now"))
        return pg ? QStringLiteral("LOCALTIMESTAMP(3)") : sql::sqliteClockText();
    if (c.kind == QLatin1String("date") && v == QLatin1String("today"))
        return pg ? QStringLiteral("CURRENT_DATE") : QStringLiteral("(date('now', 'localtime'))");
    if (c.kind == QLatin1String("date") || c.kind == QLatin1String("datetime") || c.kind == QLatin1String("time")) {
        static const QRegularExpression temporal(QStringLiteral("^[0-9: .-]+$"));
        if (!temporal.match(v).hasMatch())
            fail(what + QStringLiteral(": invalid default '%1'").arg(v));
        return textLiteral(v);
    }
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
    const QString indexName = n["name"] ? name(n["name"], what)
                                        : QStringLiteral("ix_%1_%2").arg(table, cols.join(QLatin1Char('_'))).left(63);
    claimName(relations, indexName, what);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(flag(n, "unique") ? QStringLiteral("UNIQUE ") : QString(), quoted(indexName), quoted(table),
             quotedList(cols));
}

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
    m.decimals[table + QLatin1Char('.') + c.name] = {decimal ? c.precision : 0, decimal ? c.scale : 0};
}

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
    if (const YAML::Node ixs = t["indexes"]) {
        for (const auto& ix : ixs) {
            if (ix["table"])
                fail(where + QStringLiteral(": an index inside a table names no table"));
            indexes << indexSql(ix, table, where + QStringLiteral(" index"), relations);
        }
    }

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
                parts << QStringLiteral("CONSTRAINT %1 CHECK (%2)").arg(quoted(name(ck["name"], what)), str(ck["expr"]));
            }
        }
        QStringList& out = b == Backend::SQLite ? sqlite : pg;
        out << QStringLiteral("CREATE TABLE %1 (\n    %2\n)").arg(quoted(table), parts.join(QStringLiteral(",\n    ")));
        out << indexes;
    }
}

// A stored definition with each call of rt_decimal_fits the schema made
// before 0026 (a decimal check, "rt_decimal_fits(\"col\", p, s)") replaced by
// the same test in plain SQL (rt::sql::sqliteDecimalCheck), as a column is
// made now: what the rebuild makes of an existing table (see Rebuilding).
QString plainDecimalChecks(const QString& statement)
{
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
    return from == 0 ? statement : out + statement.mid(from);
}

Schema::Migration parseMigration(int version, const QString& migrationName, const QByteArray& text)
{
    Schema::Migration m;
    m.version = version;
    m.name = migrationName;
    const YAML::Node root = YAML::Load(text.toStdString());
    if (root.IsNull())
        return m;
    checkKeys(root, {"tables", "add_columns", "indexes", "sql", "calls", "rebuild_decimal_checks", "copies_tables"},
              QStringLiteral("migration"));
    std::set<QString> relations;   // tables and indexes this migration creates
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
    return m;
}

}  // namespace

// Loading -------------------------------------------------------------------------

Schema Schema::fromTexts(const std::vector<std::pair<QString, QString>>& files)
{
    Schema schema;
    static const QRegularExpression fileName(QStringLiteral("^(\\d+)_([a-z0-9_]+)\\.yaml$"));
    std::map<int, QString> seen;
    for (const auto& [file, text] : files) {
        const auto m = fileName.match(file);
        if (!m.hasMatch()) {
            schema.error_ = QStringLiteral("%1: a schema file is named NNNN_name.yaml").arg(file);
            break;
        }
        const int version = m.captured(1).toInt();
        if (version < 1 || seen.count(version)) {
            schema.error_ = version < 1 ? QStringLiteral("%1: versions start at 1").arg(file)
                                        : QStringLiteral("%1: version %2 is also %3").arg(file).arg(version).arg(seen[version]);
            break;
        }
        seen[version] = file;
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
    if (!schema.error_.isEmpty())
        schema.migrations_.clear();
    std::sort(schema.migrations_.begin(), schema.migrations_.end(),
              [](const Migration& a, const Migration& b) { return a.version < b.version; });
    return schema;
}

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
            if (compiled.isValid())
                return compiled;
        }
        return fromDirectory(QStringLiteral(":/db/schema"));
    }();
    return schema;
}

namespace {

constexpr quint32 kSchemaMagic = 0x54534348;  // "TSCH"
constexpr quint32 kSchemaFormat = 3;

}  // namespace

QByteArray Schema::compiled() const
{
    QByteArray data;
    if (!isValid())
        return data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << kSchemaMagic << kSchemaFormat << quint32(migrations_.size());
    for (const Migration& m : migrations_) {
        s << qint32(m.version) << m.name << m.sqlite << m.postgres << m.calls << m.rebuildDecimalChecks
          << m.copiesTables << quint32(m.decimals.size());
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
    for (quint32 i = 0; i < count && !damaged() && magic == kSchemaMagic && format == kSchemaFormat; ++i) {
        Migration m;
        qint32 version = 0;
        quint32 decimals = 0;
        s >> version >> m.name >> m.sqlite >> m.postgres >> m.calls >> m.rebuildDecimalChecks >> m.copiesTables
            >> decimals;
        m.version = version;
        for (quint32 d = 0; d < decimals && !damaged(); ++d) {
            QString column;
            qint32 precision = 0, scale = 0;
            s >> column >> precision >> scale;
            m.decimals[column] = {precision, scale};
        }
        schema.migrations_.push_back(std::move(m));
    }
    if (magic != kSchemaMagic || format != kSchemaFormat || damaged() || !s.atEnd()
        || schema.migrations_.size() != count) {
        schema.migrations_.clear();
        schema.error_ = QStringLiteral("the compiled schema cannot be read");
    }
    return schema;
}

int Schema::latestVersion() const { return migrations_.empty() ? 0 : migrations_.back().version; }

QStringList Schema::statements(int version, Backend backend) const
{
    for (const Migration& m : migrations_) {
        if (m.version == version)
            return backend == Backend::PostgreSQL ? m.postgres : m.sqlite;
    }
    return {};
}

std::optional<Schema::DecimalColumn> Schema::decimalColumn(const QString& table, const QString& column) const
{
    const QString key = table.toLower() + QLatin1Char('.') + column.toLower();
    for (auto m = migrations_.rbegin(); m != migrations_.rend(); ++m) {
        const auto it = m->decimals.find(key);
        if (it != m->decimals.end())
            return it->second.precision > 0 ? std::optional(it->second) : std::nullopt;
    }
    return std::nullopt;
}

// Applying ------------------------------------------------------------------------

namespace {

// Marks the failed step's error with the step's name; the transaction scope
// then rolls back, keeping it.
long failWith(Transaction& tr, const QString& prefix)
{
    return tr.reportFailure(tr.sqlDbCode(), prefix + tr.sqlErrText(), tr.sqlReturnData());
}

// The database as the operator knows it: the SQLite file, or the PostgreSQL
// database on its server.
QString databaseWhere(Transaction& tr)
{
    if (tr.backend() == Backend::SQLite)
        return QDir::toNativeSeparators(tr.sqlDatabase().databaseName());
    return QStringLiteral("%1（服务器 %2）").arg(tr.database(), tr.serverName().trimmed());
}

// The rows of a query; false with the error fields set on failure.
bool readAll(Transaction& tr, const QString& sql, std::vector<std::vector<Value>>& rows, const Args& args = {})
{
    Cursor cursor = tr.declareCursor(sql, args);
    if (cursor.open() != 0)
        return false;
    std::vector<Value> row;
    long rc = 0;
    while ((rc = cursor.fetch(row)) == 0)
        rows.push_back(row);
    const long dbCode = tr.sqlDbCode();
    const QString text = tr.sqlErrText(), returnData = tr.sqlReturnData();
    cursor.close();
    if (rc != 100) {
        tr.reportFailure(dbCode, text, returnData);
        return false;
    }
    return true;
}

// Runs one registered call of a migration on `tr` (see Calls in schema.h).
bool runCall(Transaction& tr, const QString& function, const QString& label)
{
    const std::optional<Value> answer = callFunction(function, {Value(static_cast<Object*>(&tr))});
    if (answer && !answer->isNull() && answer->toLong() == 1)
        return true;
    const QString why = tr.sqlCode() == -1 ? tr.sqlErrText() : QStringLiteral("它没有答复 1");
    tr.reportFailure(tr.sqlCode() == -1 ? tr.sqlDbCode() : 0,
                     QStringLiteral("%1调用 %2 失败：%3").arg(label, function, why), tr.sqlReturnData());
    return false;
}

// Whether the table of owed calls exists; nothing on error.
std::optional<bool> callTableExists(Transaction& tr)
{
    const QString sql = tr.backend() == Backend::PostgreSQL
                            ? QStringLiteral("SELECT 1 FROM information_schema.tables "
                                             "WHERE table_schema = current_schema() AND table_name = ?")
                            : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    std::vector<Value> row;
    const long rc = tr.selectInto(sql, {Value(QString::fromLatin1(kCallTable))}, row);
    if (rc == -1)
        return std::nullopt;
    return rc == 0;
}

// What an upgrade has to do, read once at its start: the migrations the
// database has not applied, in order, and the calls they will owe with those
// owed already (see Calls).
struct Pending {
    std::vector<const Schema::Migration*> migrations;
    std::set<QString> calls;

    bool any(bool Schema::Migration::*flag) const
    {
        return std::any_of(migrations.begin(), migrations.end(),
                           [flag](const Schema::Migration* m) { return m->*flag; });
    }
    // The steps ahead: each migration, and each call this program runs.
    int steps(bool runsCalls) const
    {
        const auto held = runsCalls ? std::count_if(calls.begin(), calls.end(),
                                                    [](const QString& f) { return hasFunction(f); })
                                    : 0;
        return int(migrations.size() + size_t(held));
    }
};

// Reads what is pending of `migrations`; `recorded`: the version table is
// there (else none is applied). Nothing on error (the error fields tell).
std::optional<Pending> readPending(Transaction& tr, const std::vector<Schema::Migration>& migrations, bool recorded)
{
    std::vector<std::vector<Value>> rows;
    if (recorded && !readAll(tr, QStringLiteral("SELECT version FROM schema_version"), rows))
        return std::nullopt;
    std::set<int> applied;
    for (const auto& r : rows)
        applied.insert(int(r.at(0).toLong()));
    Pending pending;
    for (const Schema::Migration& m : migrations) {
        if (applied.count(m.version))
            continue;
        pending.migrations.push_back(&m);
        pending.calls.insert(m.calls.begin(), m.calls.end());
    }
    const std::optional<bool> owed = callTableExists(tr);
    if (!owed)
        return std::nullopt;
    rows.clear();
    if (*owed && !readAll(tr, QStringLiteral("SELECT name FROM %1").arg(QLatin1String(kCallTable)), rows))
        return std::nullopt;
    for (const auto& r : rows)
        pending.calls.insert(r.at(0).toString());
    return pending;
}

// Room (SQLite) ----------------------------------------------------------------------

// The order in which the rebuild copies the tables, which the room estimate
// follows (a copy takes the pages the tables before it gave up): by name.
// Both queries call the table's column "name".
constexpr char kCopyOrder[] = "ORDER BY name";

constexpr qint64 kMiB = 1024 * 1024;
// What an upgrade that copies tables asks for beyond the peak it takes (see
// Room in schema.h): a tenth of it, and this.
constexpr qint64 kRoomMargin = 32 * kMiB;
// A frame of the log: a page and its header; the log's index: 32 KB for
// every 4,096 frames.
constexpr qint64 kFrameHeader = 24;
constexpr qint64 kIndexBlock = 32 * 1024, kFramesPerIndexBlock = 4096;

// One number a PRAGMA answers; nothing on error.
std::optional<qint64> pragmaNumber(Transaction& tr, const char* pragma)
{
    std::vector<Value> row;
    if (tr.selectInto(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)), {}, row) != 0 || row.empty())
        return std::nullopt;
    return row[0].toLong();
}

// Gives SQLite's log back to the disk (a checkpoint that truncates it),
// outside a transaction; the status fields keep what they held. A reader of
// another program may keep the log: it is then cut to the connection's
// journal_size_limit at a later checkpoint.
void truncateLog(Transaction& tr)
{
    if (tr.inTransaction() || !tr.isConnected())
        return;
    const long code = tr.sqlCode(), dbCode = tr.sqlDbCode(), rows = tr.sqlNRows();
    const QString text = tr.sqlErrText(), returnData = tr.sqlReturnData();
    const bool autoCommit = tr.autoCommit();
    tr.setAutoCommit(true);
    tr.executeImmediate(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    tr.setAutoCommit(autoCommit);
    tr.setSqlCode(code);
    tr.setSqlDbCode(dbCode);
    tr.setSqlNRows(rows);
    tr.setSqlErrText(text);
    tr.setSqlReturnData(returnData);
}

// The room the pending migrations take on the disk of the SQLite file's
// folder (see Room in schema.h): 0 when none of them copies tables; nothing
// when the database cannot be read (the error fields tell).
std::optional<qint64> roomNeeded(Transaction& tr, const Pending& pending)
{
    const bool rebuilds = pending.any(&Schema::Migration::rebuildDecimalChecks);
    bool copies = pending.any(&Schema::Migration::copiesTables);
    const bool rebuildsAll = copies;
    if (rebuilds && !copies) {
        std::vector<Value> row;
        const long rc = tr.selectInto(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                                     "AND instr(sql, 'rt_decimal_fits') > 0 LIMIT 1"),
                                      {}, row);
        if (rc == -1)
            return std::nullopt;
        copies = rc == 0;
    }
    if (!copies)
        return 0;
    const std::optional<qint64> pages = pragmaNumber(tr, "page_count");
    const std::optional<qint64> free = pragmaNumber(tr, "freelist_count");
    const std::optional<qint64> pageSize = pragmaNumber(tr, "page_size");
    if (!pages || !free || !pageSize)
        return std::nullopt;
    // The pages of each table copied (with its automatic indexes, filled as
    // its rows are copied) and of its own indexes (made again after the old
    // table is gone): SQLite's dbstat. The tables go in the rebuild's order.
    std::vector<std::vector<Value>> btrees;
    const bool counted = readAll(
        tr,
        QStringLiteral(
            "SELECT m.tbl_name AS name, m.type = 'index' AND m.sql IS NOT NULL AS remade, SUM(s.pages) "
            "FROM sqlite_master m JOIN (SELECT name, COUNT(*) AS pages FROM dbstat GROUP BY name) s "
            "ON s.name = m.name WHERE m.type IN ('table', 'index') AND m.tbl_name IN "
            "(SELECT name FROM sqlite_master WHERE type = 'table' AND (%1 OR instr(sql, 'rt_decimal_fits') > 0)) "
            "GROUP BY 1, 2 %2, remade")
            .arg(rebuildsAll ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0"), QLatin1String(kCopyOrder)),
        btrees);
    // Each copy takes pages the tables before it gave up, else new ones at
    // the file's end; every page it writes or frees (freed pages are
    // cleared) goes to the log, whose frames stay until the checkpoint after
    // the migration has copied them into the file, grown by those new pages.
    qint64 written = 0, grown = 0;
    if (counted) {
        qint64 pool = *free;
        const auto take = [&pool, &grown](qint64 wanted) {
            const qint64 reused = std::min(pool, wanted);
            pool -= reused;
            grown += wanted - reused;
        };
        for (size_t i = 0; i < btrees.size(); ++i) {
            const QString table = btrees[i].at(0).toString();
            qint64 copied = 0, remade = 0;
            for (; i < btrees.size() && btrees[i].at(0).toString() == table; ++i)
                (btrees[i].at(1).toLong() ? remade : copied) += btrees[i].at(2).toLong();
            --i;
            take(copied);
            pool += copied + remade;
            take(remade);
            written += copied + remade;
        }
    } else {
        // Without dbstat: as if every page were copied and the whole copy
        // came at the file's end.
        written = grown = *pages - *free;
    }
    const qint64 frames = written + grown;
    const qint64 peak = frames * (*pageSize + kFrameHeader) + grown * *pageSize
                        + (frames / kFramesPerIndexBlock + 1) * kIndexBlock;
    return peak + peak / 10 + kRoomMargin;
}

// Whether the disk of the SQLite file's folder has the room the pending
// migrations need: true when it has or none of them copies tables; false
// with the refusal reported for the operator (SQLDBCode 0); nothing when
// the database cannot be read (the error fields tell). A log an earlier
// attempt left (a disk that filled up under it) is given back to the disk
// before the room is found short: the upgrade would clear it itself.
std::optional<bool> checkRoom(Transaction& tr, const Pending& pending)
{
    const std::optional<qint64> needed = roomNeeded(tr, pending);
    if (!needed)
        return std::nullopt;
    if (*needed == 0)
        return true;
    const QString file = tr.sqlDatabase().databaseName();
    const QString folder = QFileInfo(file).absolutePath();
    qint64 available = availableRoom(folder);
    if (available < 0 || available >= *needed)
        return true;  // not to be measured (the upgrade finds out), or room enough
    if (QFileInfo(file + QStringLiteral("-wal")).size() > 0 && !tr.inTransaction()) {
        truncateLog(tr);
        available = availableRoom(folder);
        if (available < 0 || available >= *needed)
            return true;
    }
    // As told: the room needed rounded up, what there is rounded down.
    const qint64 neededMb = (*needed + kMiB - 1) / kMiB, availableMb = available / kMiB;
    tr.reportFailure(0, QStringLiteral("数据库 %1 需要升级：升级时要在文件夹 %2 所在的磁盘上暂用约 %3 MB 空间，"
                                       "而该磁盘现在只有 %4 MB 可用。数据库未作任何修改。\r\n"
                                       "请在该磁盘上再腾出至少 %5 MB 空间后重新启动本程序。")
                            .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(folder),
                                 QString::number(neededMb), QString::number(availableMb),
                                 QString::number(neededMb - availableMb)));
    return false;
}

// Whether the SQLite file reads whole and sound (its quick check of every
// page), so that a damaged one is found before an upgrade writes into it:
// false with the error fields telling the damage (SQLITE_CORRUPT with what
// the check found) or why it could not be read.
bool soundFile(Transaction& tr)
{
    constexpr long kCorrupt = 11;  // SQLITE_CORRUPT
    std::vector<Value> row;
    const long rc = tr.selectInto(QStringLiteral("PRAGMA quick_check(1)"), {}, row);
    if (rc == -1)
        return false;
    const QString found = rc == 0 && !row.empty() ? row.at(0).toString() : QStringLiteral("ok");
    if (found == QLatin1String("ok"))
        return true;
    tr.reportFailure(kCorrupt, QStringLiteral("数据库文件检查（PRAGMA quick_check）发现损坏：") + found);
    return false;
}

// Rebuilding (SQLite) ---------------------------------------------------------------

// A name as SQLite reads it between double quotes.
QString quotedName(const QString& name)
{
    QString e = name;
    e.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + e + QLatin1Char('"');
}

// Turns SQLite's foreign keys on or off outside a transaction and reads the
// setting back; the status fields keep what they held (the step before may
// have failed) unless this fails.
bool setForeignKeys(Transaction& tr, bool on)
{
    const long code = tr.sqlCode(), dbCode = tr.sqlDbCode(), rows = tr.sqlNRows();
    const QString text = tr.sqlErrText(), returnData = tr.sqlReturnData();
    if (tr.inTransaction()) {
        tr.reportFailure(0, QStringLiteral("事务未结束时不能%1外键检查")
                                .arg(on ? QStringLiteral("打开") : QStringLiteral("关闭")));
        return false;
    }
    const bool autoCommit = tr.autoCommit();
    tr.setAutoCommit(true);
    std::vector<Value> row;
    const bool set = tr.executeImmediate(on ? QStringLiteral("PRAGMA foreign_keys = ON")
                                            : QStringLiteral("PRAGMA foreign_keys = OFF"))
                         == 0
                     && tr.selectInto(QStringLiteral("PRAGMA foreign_keys"), {}, row) == 0;
    tr.setAutoCommit(autoCommit);
    if (!set)
        return false;
    if (row.empty() || (row[0].toLong() == 1) != on) {
        tr.reportFailure(
            0, QStringLiteral("外键检查仍然%1").arg(on ? QStringLiteral("关闭") : QStringLiteral("打开")));
        return false;
    }
    tr.setSqlCode(code);
    tr.setSqlDbCode(dbCode);
    tr.setSqlNRows(rows);
    tr.setSqlErrText(text);
    tr.setSqlReturnData(returnData);
    return true;
}

// The rows that fail a foreign key, as text (table, rowid, parent, key).
bool foreignKeyFailures(Transaction& tr, QStringList& out)
{
    std::vector<std::vector<Value>> rows;
    if (!readAll(tr,
                 QStringLiteral("SELECT \"table\", rowid, parent, fkid FROM pragma_foreign_key_check "
                                "ORDER BY 1, 2, 3, 4"),
                 rows))
        return false;
    out.clear();
    for (const auto& r : rows) {
        QStringList parts;
        for (const Value& v : r)
            parts << (v.isNull() ? QStringLiteral("null") : v.toString());
        out << parts.join(QLatin1Char(' '));
    }
    return true;
}

// One table rebuilt with its decimal checks in plain SQL (see Rebuilding in
// schema.h); `definition` is its stored CREATE TABLE text.
bool rebuildTable(Transaction& tr, const QString& table, const QString& definition)
{
    const auto refuse = [&tr, &table](const QString& why) {
        tr.reportFailure(0, QStringLiteral("表 %1 不能重建：%2").arg(table, why));
        return false;
    };
    const QString head = QStringLiteral("CREATE TABLE ") + quotedName(table);
    if (!definition.startsWith(head))
        return refuse(QStringLiteral("它的定义不是以带引号的表名开头的"));
    const QString plain = plainDecimalChecks(definition.mid(head.size()));
    if (plain.contains(QLatin1String("rt_decimal_fits")))
        return refuse(QStringLiteral("其中有检查调用 rt_decimal_fits 的方式与本系统建立的不同"));

    // The indexes and triggers it keeps (an index of a key or a UNIQUE
    // constraint has no text: the definition makes it again), and its columns.
    std::vector<std::vector<Value>> own, columns;
    if (!readAll(tr,
                 QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger') "
                                "AND sql IS NOT NULL ORDER BY rowid"),
                 own, {Value(table)})
        || !readAll(tr, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), columns, {Value(table)}))
        return false;
    QStringList names;
    for (const auto& c : columns)
        names << quotedName(c.at(0).toString());
    if (names.isEmpty())
        return refuse(QStringLiteral("它没有列"));

    const QString rebuilt = quotedName(table + QStringLiteral("__rebuilt"));
    QStringList statements{
        QStringLiteral("CREATE TABLE ") + rebuilt + plain,
        QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 ORDER BY rowid")
            .arg(rebuilt, names.join(QStringLiteral(", ")), quotedName(table)),
        QStringLiteral("DROP TABLE ") + quotedName(table),
        QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, quotedName(table)),
    };
    for (const auto& o : own)
        statements << o.at(0).toString();
    for (const QString& statement : statements) {
        if (tr.executeImmediate(statement) != 0)
            return false;
    }
    return true;
}

// Every table whose decimal checks call rt_decimal_fits, rebuilt (see
// Rebuilding in schema.h), inside the migration's transaction with foreign
// keys off.
bool rebuildDecimalChecks(Transaction& tr)
{
    std::vector<std::vector<Value>> tables;
    if (!readAll(tr,
                 QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                "AND instr(sql, 'rt_decimal_fits') > 0 %1")
                     .arg(QLatin1String(kCopyOrder)),
                 tables))
        return false;
    if (tables.empty())
        return true;
    QStringList failingBefore, failingAfter;
    if (!foreignKeyFailures(tr, failingBefore))
        return false;
    // The rename leaves what names the table (another table's trigger or
    // key) as it is: the table under that name is back at once.
    if (tr.executeImmediate(QStringLiteral("PRAGMA legacy_alter_table = ON")) != 0)
        return false;
    bool rebuilt = true;
    for (const auto& t : tables) {
        if (!rebuildTable(tr, t.at(0).toString(), t.at(1).toString())) {
            rebuilt = false;
            break;
        }
    }
    const long dbCode = tr.sqlDbCode();
    const QString text = tr.sqlErrText(), returnData = tr.sqlReturnData();
    const bool restored = tr.executeImmediate(QStringLiteral("PRAGMA legacy_alter_table = OFF")) == 0;
    if (!rebuilt) {
        tr.reportFailure(dbCode, text, returnData);
        return false;
    }
    if (!restored || !foreignKeyFailures(tr, failingAfter))
        return false;
    if (failingAfter != failingBefore) {
        tr.reportFailure(DbCode::Reference, QStringLiteral("重建后的表违反了外键：%1")
                                                .arg(failingAfter.mid(0, 5).join(QStringLiteral("; "))));
        return false;
    }
    return true;
}

}  // namespace

int Schema::currentVersion(Transaction& tr)
{
    const QString exists = tr.backend() == Backend::PostgreSQL
        ? QStringLiteral("SELECT 1 FROM information_schema.tables "
                         "WHERE table_schema = current_schema() AND table_name = 'schema_version'")
        : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
    std::vector<Value> row;
    const long rc = tr.selectInto(exists, {}, row);
    if (rc == 100)
        return 0;
    if (rc != 0)
        return -1;
    if (tr.selectInto(QStringLiteral("SELECT MAX(version) FROM schema_version"), {}, row) != 0)
        return -1;
    return row.empty() || row[0].isNull() ? 0 : row[0].toLong();
}

std::optional<Schema::State> Schema::inspect(Transaction& tr, int* version) const
{
    const bool pg = tr.backend() == Backend::PostgreSQL;
    // The tables first, then the version rows: a program upgrading meanwhile
    // commits tables only together with their rows, so no table seen here
    // lacks a row read after.
    std::vector<std::vector<Value>> tables;
    const QString tablesSql = pg ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                  "WHERE table_schema = current_schema()")
                                 : QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                                  "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    if (!readAll(tr, tablesSql, tables))
        return std::nullopt;
    bool versionTable = false;
    size_t ownTables = 0;  // schema_version, schema_call
    for (const auto& t : tables) {
        const QString table = t.at(0).toString();
        versionTable |= table == QLatin1String("schema_version");
        ownTables += table == QLatin1String("schema_version") || table == QLatin1String(kCallTable) ? 1 : 0;
    }
    const bool otherTables = tables.size() > ownTables;

    std::vector<std::vector<Value>> rows;
    if (versionTable && !readAll(tr, QStringLiteral("SELECT version, name FROM schema_version ORDER BY version"), rows))
        return std::nullopt;
    const int highest = rows.empty() ? 0 : int(rows.back().at(0).toLong());
    if (version)
        *version = highest;
    if (rows.empty())
        return otherTables ? State::Foreign : State::Empty;
    // Each recorded version these definitions know must name its migration.
    size_t known = 0;
    for (const auto& row : rows) {
        const int v = int(row.at(0).toLong());
        if (v > latestVersion())
            continue;
        const auto m = std::find_if(migrations_.begin(), migrations_.end(),
                                    [v](const Migration& mm) { return mm.version == v; });
        if (m == migrations_.end() || row.at(1).toString() != m->name)
            return State::Foreign;
        ++known;
    }
    if (highest > latestVersion())
        return State::Newer;
    return known == migrations_.size() ? State::Current : State::Older;
}

std::optional<qint64> Schema::upgradeRoom(Transaction& tr) const
{
    if (tr.backend() != Backend::SQLite)
        return 0;
    const std::optional<State> state = inspect(tr);
    if (!state)
        return std::nullopt;
    if (*state != State::Older)
        return 0;
    const std::optional<Pending> pending = readPending(tr, migrations_, true);
    return pending ? roomNeeded(tr, *pending) : std::nullopt;
}

namespace {

// One run of Schema::upgrade() on a transaction (see schema.h: Versions,
// Calls, Room, Waiting).
class Upgrade {
public:
    Upgrade(const Schema& schema, Transaction& tr) : schema_(schema), tr_(tr), pg_(tr.backend() == Backend::PostgreSQL)
    {
    }

    long run(Schema::State* found, Schema::Outcome& result)
    {
        // Which step of how many the upgrade is at (runtime/progress.h),
        // from the room's measure on.
        std::optional<ProgressRun> progress;
        if (const std::optional<long> ended = begin(found, result, progress))
            return *ended;
        wrote_ = true;
        for (const Schema::Migration* m : pending_.migrations) {
            progressStep(QStringLiteral("升级到版本 %1").arg(m->version));
            if (applyMigration(*m) != 0)
                return finish(-1);
        }
        const long rc = runOwedCalls();
        if (rc == 0)
            result = Schema::Outcome::Upgraded;
        return finish(rc);
    }

private:
    // Two programs upgrading one PostgreSQL database take turns: each step
    // starts by taking a lock held to its commit or rollback, waiting at
    // most the lock time-out (the numbers are this object's, never outside
    // text). Its statements run as long as they take (a migration's update
    // of every ticket, the refill): the statement time-out is a clerk's.
    // Every wait for a lock, this one and any a statement meets, keeps the
    // lock time-out. On SQLite the first write takes the database's write
    // lock, which serializes them.
    bool takeTurn()
    {
        if (!pg_)
            return true;
        const auto setLocal = [this](const char* name, qint64 ms) {
            return tr_.executeImmediate(QStringLiteral("SET LOCAL %1 = %2").arg(QLatin1String(name)).arg(ms)) == 0;
        };
        return setLocal("statement_timeout", 0) && setLocal("lock_timeout", qint64(schema_.lockTimeout()) * 1000)
               && tr_.execute(QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_xact_lock(?)) AS turn"),
                              {Value(Schema::upgradeLockKey)})
                      == 0;
    }

    // The first transaction: the turn taken, the database inspected, a
    // Newer or Foreign one refused, a Current one given the calls it owes,
    // what is pending read, the run of steps begun (`progress`), the room
    // measured (SQLite, its first step when a migration copies tables), the
    // version table made. The upgrade's code when it ends here; nothing
    // when the migrations follow.
    std::optional<long> begin(Schema::State* found, Schema::Outcome& result, std::optional<ProgressRun>& progress)
    {
        TransactionScope scope(tr_);
        if (!takeTurn())
            return failWith(tr_, QStringLiteral("不能取得升级数据库的锁："));
        int version = 0;
        const std::optional<Schema::State> state = schema_.inspect(tr_, &version);
        if (!state)
            return failWith(tr_, QStringLiteral("读不出数据库的版本："));
        if (found)
            *found = *state;
        // Refused before anything is written; the scope lets the lock go.
        if (*state == Schema::State::Newer) {
            result = Schema::Outcome::Refused;
            return tr_.reportFailure(0,
                                     QStringLiteral("数据库 %1 的版本（%2）比本程序的版本（%3）新，本程序不能使用它："
                                                    "请使用新版本的程序。数据库未作任何修改。")
                                         .arg(databaseWhere(tr_))
                                         .arg(version)
                                         .arg(schema_.latestVersion()));
        }
        if (*state == Schema::State::Foreign) {
            result = Schema::Outcome::Refused;
            return tr_.reportFailure(0, QStringLiteral("数据库 %1 不是本系统的数据库（其中没有本系统的版本记录），"
                                                       "本程序不能使用它。数据库未作任何修改。")
                                            .arg(databaseWhere(tr_)));
        }
        if (*state == Schema::State::Current) {
            if (scope.rollback() != 0)
                return -1;
            const long rc = runOwedCalls();
            if (rc == 0)
                result = Schema::Outcome::Upgraded;
            return finish(rc);
        }
        std::optional<Pending> pending = readPending(tr_, schema_.migrations(), *state != Schema::State::Empty);
        if (!pending)
            return failWith(tr_, QStringLiteral("读不出数据库的版本："));
        pending_ = std::move(*pending);
        // SQLite: a file to upgrade read whole first, and the room measured
        // when a migration copies tables.
        const bool checked = *state == Schema::State::Older && !pg_;
        const bool measured = checked
                              && (pending_.any(&Schema::Migration::rebuildDecimalChecks)
                                  || pending_.any(&Schema::Migration::copiesTables));
        progress.emplace(pending_.steps(schema_.runsCalls()) + (checked ? 1 : 0) + (measured ? 1 : 0));
        if (checked) {
            progressStep(QStringLiteral("检查数据库文件"));
            if (!soundFile(tr_))
                return failWith(tr_, QStringLiteral("数据库文件不能完整读出："));
        }
        if (measured) {
            progressStep(QStringLiteral("检查磁盘空间"));
            const std::optional<bool> room = checkRoom(tr_, pending_);
            if (!room)
                return failWith(tr_, QStringLiteral("不能测量升级所需的磁盘空间："));
            if (!*room) {
                result = Schema::Outcome::Refused;
                return -1;  // the refusal, for the operator
            }
        }
        const QString versionTable = QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (\n"
                                                    "    version INTEGER NOT NULL PRIMARY KEY,\n"
                                                    "    name VARCHAR(200) NOT NULL,\n"
                                                    "    applied_at %1 NOT NULL\n"
                                                    ")")
                                         .arg(pg_ ? QStringLiteral("TIMESTAMP(3)") : QStringLiteral("DATETIME"));
        if (tr_.executeImmediate(versionTable) != 0)
            return failWith(tr_, QStringLiteral("不能建立版本表 schema_version："));
        if (scope.commit() != 0)
            return -1;
        return std::nullopt;
    }

    // One migration with SQLite's foreign keys off for a rebuild, which only
    // a connection outside a transaction can set; they are on again before
    // anything else runs, whatever the outcome. 0 applied (or applied
    // meanwhile by another program), -1 failed.
    long applyMigration(const Schema::Migration& m)
    {
        const QString label = QStringLiteral("升级到版本 %1（%2）时出错：").arg(m.version).arg(m.name);
        const bool keysOff = !pg_ && m.rebuildDecimalChecks;
        if (keysOff && !setForeignKeys(tr_, false))
            return failWith(tr_, label);
        const long applied = apply(m, label);
        if (keysOff && !setForeignKeys(tr_, true))
            return failWith(tr_, label);
        return applied;
    }

    // The migration with its version row, whole or not at all (rolled back).
    long apply(const Schema::Migration& m, const QString& label)
    {
        TransactionScope scope(tr_);
        if (!takeTurn())
            return failWith(tr_, label);
        std::vector<Value> row;
        const long applied = tr_.selectInto(QStringLiteral("SELECT version FROM schema_version WHERE version = ?"),
                                            {Value(m.version)}, row);
        if (applied == 0)
            return 0;
        if (applied != 100)
            return failWith(tr_, label);
        // Claim the version first: the write lock (SQLite) or the key lock
        // (PostgreSQL) makes a second program wait here, then skip it. The
        // moment is the database's clock, as every operation's time is
        // (what came before and after the version is told by them).
        static const QString claim = QStringLiteral("INSERT INTO schema_version (version, name, applied_at) "
                                                    "VALUES (?, ?, %1)");
        if (tr_.execute(claim.arg(pg_ ? QStringLiteral("LOCALTIMESTAMP(3)") : sql::sqliteClockText()),
                        {Value(m.version), Value(m.name)})
            != 0) {
            if (tr_.sqlDbCode() == DbCode::DuplicateKey)
                return 0;  // another program applied it
            return failWith(tr_, label);
        }
        for (const QString& statement : pg_ ? m.postgres : m.sqlite) {
            if (tr_.executeImmediate(statement) != 0)
                return failWith(tr_, label);
        }
        if (!pg_ && m.rebuildDecimalChecks && !rebuildDecimalChecks(tr_))
            return failWith(tr_, label);
        if (!oweCalls(m))
            return failWith(tr_, label);
        if (scope.commit() != 0)
            return failWith(tr_, label);
        return 0;
    }

    // The migration's calls recorded as owed, in its transaction, to run
    // once the last migration is applied (see Calls); a call owed already
    // is owed once: its run covers this migration's rows too.
    bool oweCalls(const Schema::Migration& m)
    {
        for (const QString& function : m.calls) {
            if (tr_.executeImmediate(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n"
                                                    "    name VARCHAR(63) NOT NULL PRIMARY KEY,\n"
                                                    "    version INTEGER NOT NULL\n"
                                                    ")")
                                         .arg(QLatin1String(kCallTable)))
                    != 0
                || tr_.execute(QStringLiteral(
                                   "INSERT INTO %1 (name, version) SELECT CAST(? AS VARCHAR(63)), CAST(? AS INTEGER) "
                                   "WHERE NOT EXISTS "
                                   "(SELECT 1 FROM %1 WHERE name = ?)")
                                   .arg(QLatin1String(kCallTable)),
                               {Value(function), Value(m.version), Value(function)})
                       != 0)
                return false;
        }
        return true;
    }

    // The calls owed that this program holds, in one transaction (see Calls).
    long runOwedCalls()
    {
        const std::vector<Schema::Migration>& migrations = schema_.migrations();
        const bool anyCalls = std::any_of(migrations.begin(), migrations.end(),
                                          [](const Schema::Migration& m) { return !m.calls.isEmpty(); });
        if (!anyCalls || !schema_.runsCalls())
            return tr_.reportSuccess();
        const QString label = QStringLiteral("升级后更新已有数据时出错：");
        TransactionScope scope(tr_);
        if (!takeTurn())
            return failWith(tr_, label);
        const std::optional<bool> exists = callTableExists(tr_);
        if (!exists)
            return failWith(tr_, label);
        if (!*exists)
            return scope.rollback() == 0 ? tr_.reportSuccess() : -1;
        // Read whole, without a cursor: on PostgreSQL a cursor's CLOSE waits
        // for the transaction's end, and the table may go before it.
        class Owed : public Transaction::RowReader {
        public:
            bool row(const sql::ResultRow& r) override
            {
                rows.push_back({r.value(0), r.value(1)});
                return true;
            }
            std::vector<std::vector<Value>> rows;
        } reader;
        if (tr_.readRows(QStringLiteral("SELECT name, version FROM %1").arg(QLatin1String(kCallTable)), {}, reader)
            == -1)
            return failWith(tr_, label);
        std::vector<std::vector<Value>>& owed = reader.rows;
        // Each in the place of the last migration that calls it, as if it
        // ran there alone: a later function sees what an earlier one wrote.
        std::map<QString, std::pair<int, qsizetype>> place;
        for (const Schema::Migration& m : migrations) {
            for (qsizetype i = 0; i < m.calls.size(); ++i)
                place[m.calls[i]] = {m.version, i};
        }
        const auto placeOf = [&place](const std::vector<Value>& row) {
            const auto it = place.find(row.at(0).toString());
            return it != place.end() ? std::tuple(it->second.first, it->second.second, row.at(0).toString())
                                     : std::tuple(int(row.at(1).toLong()), qsizetype(-1), row.at(0).toString());
        };
        std::sort(owed.begin(), owed.end(), [&](const auto& a, const auto& b) { return placeOf(a) < placeOf(b); });
        size_t ran = 0;
        // A run of its own when the upgrade has none (a start after a
        // program ended between the migrations and the calls).
        const ProgressRun progress(int(std::count_if(owed.begin(), owed.end(), [](const std::vector<Value>& row) {
            return hasFunction(row.at(0).toString());
        })));
        for (const auto& row : owed) {
            const QString function = row.at(0).toString();
            if (!hasFunction(function))
                continue;  // still owed, for a program that holds it
            const QString callLabel = QStringLiteral("版本 %1 的数据更新出错：").arg(std::get<0>(placeOf(row)));
            const WorkMeasure* measure = workMeasure(function);
            progressStep(measure ? measure->what : QStringLiteral("更新已有数据"),
                         measure && measure->size ? measure->size(tr_) : 0);
            wrote_ = true;
            if (!runCall(tr_, function, callLabel))
                return -1;
            if (tr_.execute(QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(QLatin1String(kCallTable)),
                            {Value(function)})
                != 0)
                return failWith(tr_, callLabel);
            ++ran;
        }
        // The record of owed calls is kept only while something is owed.
        if (ran == owed.size()
            && tr_.executeImmediate(QStringLiteral("DROP TABLE %1").arg(QLatin1String(kCallTable))) != 0)
            return failWith(tr_, label);
        if (ran == 0 && !owed.empty())
            return scope.rollback() == 0 ? tr_.reportSuccess() : -1;
        if (scope.commit() != 0)
            return failWith(tr_, label);
        return tr_.reportSuccess();
    }

    // Whatever the outcome, SQLite's log is given back to the disk once
    // something was written (see Room).
    long finish(long code)
    {
        if (!pg_ && wrote_)
            truncateLog(tr_);
        return code;
    }

    const Schema& schema_;
    Transaction& tr_;
    const bool pg_;
    bool wrote_ = false;
    Pending pending_;
};

}  // namespace

long Schema::upgrade(Transaction& tr, State* found, Outcome* outcome) const
{
    Outcome ignored = Outcome::Upgraded;
    Outcome& result = outcome ? *outcome : ignored;
    result = Outcome::Failed;
    if (!isValid())
        return tr.reportFailure(0, QStringLiteral("数据库结构的定义无效：") + error_);
    if (!tr.isConnected())
        return tr.reportFailure(DbCode::ConnectFailed,
                                QStringLiteral("尚未连接数据库。"));
    if (tr.inTransaction())
        return tr.reportFailure(0, QStringLiteral("事务未结束时不能升级数据库。"));

    // The client waits for the upgrade's statements as long as the server
    // works on them (the server is told the same in each step: see
    // takeTurn); SQLite has no statement time-out.
    struct Restore {
        Transaction& tr;
        bool autoCommit;
        int statementTimeout;
        ~Restore()
        {
            tr.setAutoCommit(autoCommit);
            tr.setStatementTimeout(statementTimeout);
        }
    } restore{tr, tr.autoCommit(), tr.statementTimeout()};
    tr.setAutoCommit(false);
    if (tr.backend() == Backend::PostgreSQL)
        tr.setStatementTimeout(0);
    return Upgrade(*this, tr).run(found, result);
}

QString Schema::failureText(Transaction& tr)
{
    const long code = tr.sqlDbCode();
    const QString state = tr.sqlReturnData();
    const bool pg = tr.backend() == Backend::PostgreSQL;
    QString why, then = QStringLiteral("问题排除后重新启动本程序，升级会从中断处继续");
    // SQLite: a file found damaged is told as the connect tells it; a write
    // the disk or the file-size limit refused, named.
    const int primary = pg ? 0 : int(code & 0xff);
    if (primary == 11 || primary == 26)  // SQLITE_CORRUPT, SQLITE_NOTADB
        return QStringLiteral("数据库文件已损坏：%1").arg(databaseWhere(tr));
    const bool full = primary == 13;                                        // SQLITE_FULL
    const bool unwritable = primary == 10 || primary == 8 || primary == 3;  // IOERR, READONLY, PERM
    std::optional<WriteShortage> shortage;
    if (full || primary == 10)
        shortage = writeShortage(QFileInfo(tr.sqlDatabase().databaseName()).absolutePath());
    if (shortage && shortage->sizeLimit) {
        why = shortage->text;
        then = QStringLiteral("请解除文件大小的限制后重新启动本程序，升级会从中断处继续");
    } else if (full || shortage) {
        why = shortage ? shortage->text : QStringLiteral("数据库所在的磁盘已满");
        then = QStringLiteral("请在该磁盘上腾出空间（见使用说明：升级所需的磁盘空间）后重新启动本程序，"
                              "升级会从中断处继续");
    } else if (pg && state == QLatin1String("53100")) {  // disk_full
        why = QStringLiteral("数据库服务器的磁盘已满");
        then = QStringLiteral("请数据库服务器的管理员腾出磁盘空间后重新启动本程序，升级会从中断处继续");
    } else if (unwritable) {
        why = QStringLiteral("数据库文件不能写入（磁盘已满、文件大小受限或没有写权限）");
    } else if (state == QLatin1String("57014")) {
        why = QStringLiteral("数据库服务器没有响应（等待超时）");
    } else if (code == DbCode::Busy) {
        why = QStringLiteral("数据库正被其他程序升级或占用，等待超时");
        then = pg ? QStringLiteral("请等其他程序用完该数据库（或在 database.ini 的 [database] 中调大 "
                                   "upgrade_lock_timeout）后重新启动本程序，升级会从中断处继续")
                  : QStringLiteral("请关闭正在使用该数据库文件的其他程序后重新启动本程序，升级会从中断处继续");
    } else if (code == DbCode::NetworkError || code == DbCode::ConnectFailed) {
        why = QStringLiteral("与数据库服务器的连接已断开");
    } else {
        why = QStringLiteral("升级时出错（详见错误日志：%1）").arg(tr.sqlErrText());
    }
    return QStringLiteral("数据库 %1 未能升级到本程序的版本：%2。\r\n数据库没有损坏，出错的那一步已全部撤销；%3。")
        .arg(databaseWhere(tr), why, then);
}

}  // namespace rt
