// The schema loader: the input is one migration file. A file it refuses must
// come with an error naming the file; one it takes gives statements for both
// backends. A file of tables only (no raw SQL or check expressions, nothing
// on tables of other files) must also build on an empty SQLite database, so
// that everything the loader accepts is valid DDL.
#include "fuzz/fuzz.h"

#include "runtime/schema.h"

#include <sqlite3.h>

using namespace rt;

namespace {

// Runs the statements on a new in-memory database; the first error, or "".
QString runOnSqlite(const QStringList& statements)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    QString error;
    for (const QString& s : statements) {
        char* message = nullptr;
        if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = s + QStringLiteral("\n  -> ") + QString::fromUtf8(message ? message : "?");
            sqlite3_free(message);
            break;
        }
    }
    sqlite3_close(db);
    return error;
}

}  // namespace

FUZZ_TARGET(data, size)
{
    const QString text = fuzz::text(data, size);
    const QString file = QStringLiteral("0001_fuzz.yaml");
    const Schema schema = Schema::fromTexts({{file, text}});
    if (!schema.isValid()) {
        FUZZ_CHECK(schema.error().startsWith(file), schema.error());
        return;
    }
    FUZZ_CHECK(schema.latestVersion() == 1, text);
    const QStringList sqlite = schema.statements(1, Backend::SQLite);
    schema.statements(1, Backend::PostgreSQL);

    static const QStringList raw = {QStringLiteral("sql"), QStringLiteral("expr"), QStringLiteral("table:"),
                                    QStringLiteral("add_columns"), QStringLiteral("references")};
    for (const QString& word : raw)
        if (text.contains(word))
            return;
    const QString error = runOnSqlite(sqlite);
    FUZZ_CHECK(error.isEmpty(), text + QStringLiteral("\n") + error);
}
