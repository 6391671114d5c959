// The work of a Schema on a database (runtime/schema.h), shared by the files
// that do it; included only by them:
//   schema.cpp          the migrations read from their YAML files, the DDL
//                       made of them for each database, the compiled form
//   schema_upgrade.cpp  the database's version read, and Schema::upgrade:
//                       the Upgrade's steps (begin, applyMigration, oweCalls,
//                       runOwedCalls, finish), an upgrade's failure told
//   schema_room.cpp     SQLite: the room an upgrade takes on the disk, the
//                       file read whole before it writes, the log given back
//                       after it
//   schema_rebuild.cpp  SQLite: the tables whose decimal checks call
//                       rt_decimal_fits rebuilt with them in plain SQL
// Each function that reads or writes the database reports a failure in the
// transaction's error fields (runtime/transaction.h) and says so by its
// result. Private to the runtime: the helpers live in rt::internal, and
// nothing declared here is exported by the library (hidden).
#pragma once

#include "runtime/progress.h"
#include "runtime/schema.h"
#include "runtime/transaction.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#pragma GCC visibility push(hidden)

namespace rt::internal {

// The calls owed by programs that did not hold the function (see Calls).
inline constexpr char kCallTable[] = "schema_call";

// The order in which the rebuild copies the tables, which the room estimate
// follows (a copy takes the pages the tables before it gave up): by name.
// Both queries call the table's column "name".
inline constexpr char kCopyOrder[] = "ORDER BY name";

// A stored definition with each call of rt_decimal_fits the schema made
// before 0026 (a decimal check, "rt_decimal_fits(\"col\", p, s)") replaced by
// the same test in plain SQL (rt::sql::sqliteDecimalCheck), as a column is
// made now: what the rebuild makes of an existing table (see Rebuilding).
// (schema.cpp)
QString plainDecimalChecks(const QString& statement);

// A name as SQLite reads it between double quotes.
inline QString quotedName(const QString& name)
{
    QString e = name;
    e.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + e + QLatin1Char('"');
}

// Reading the database (schema_upgrade.cpp) ---------------------------------------

// Marks the failed step's error with the step's name; the transaction scope
// then rolls back, keeping it.
long failWith(Transaction& tr, const QString& prefix);

// The database as the operator knows it: the SQLite file, or the PostgreSQL
// database on its server.
QString databaseWhere(Transaction& tr);

// The rows of a query; false with the error fields set on failure.
bool readAll(Transaction& tr, const QString& sql, std::vector<std::vector<Value>>& rows, const Args& args = {});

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
    // The tables each step ahead rewrites in place, a list for each step
    // that rewrites any (see Room): a migration's rewrites_tables, and the
    // calls this program runs together, as their work measures name them.
    std::vector<QStringList> rewriteSteps(bool runsCalls) const
    {
        std::vector<QStringList> steps;
        for (const Schema::Migration* m : migrations) {
            if (!m->rewritesTables.isEmpty())
                steps.push_back(m->rewritesTables);
        }
        QStringList called;
        for (const QString& f : calls) {
            if (const WorkMeasure* measure = runsCalls && hasFunction(f) ? workMeasure(f) : nullptr)
                called += measure->rewrites;
        }
        called.removeDuplicates();
        if (!called.isEmpty())
            steps.push_back(called);
        return steps;
    }
};

// Reads what is pending of `migrations`; `recorded`: the version table is
// there (else none is applied). Nothing on error (the error fields tell).
std::optional<Pending> readPending(Transaction& tr, const std::vector<Schema::Migration>& migrations, bool recorded);

// Room (SQLite, schema_room.cpp) -------------------------------------------------

// Gives SQLite's log back to the disk (a checkpoint that truncates it),
// outside a transaction; the status fields keep what they held. A reader of
// another program may keep the log: it is then cut to the connection's
// journal_size_limit at a later checkpoint.
void truncateLog(Transaction& tr);

// The room the pending migrations take on the disk of the SQLite file's
// folder (see Room in schema.h): 0 when none of them copies tables and no
// step ahead rewrites any (`runsCalls`: the calls run, as the schema's
// runsCalls()); nothing when the database cannot be read (the error
// fields tell).
std::optional<qint64> roomNeeded(Transaction& tr, const Pending& pending, bool runsCalls);

// Whether the disk of the SQLite file's folder has the room the pending
// migrations need: true when it has or none of them copies tables; false
// with the refusal reported for the operator (SQLDBCode 0); nothing when
// the database cannot be read (the error fields tell). A log an earlier
// attempt left (a disk that filled up under it) is given back to the disk
// before the room is found short: the upgrade would clear it itself.
std::optional<bool> checkRoom(Transaction& tr, const Pending& pending, bool runsCalls);

// Whether the SQLite file reads whole and sound (its quick check of every
// page), so that a damaged one is found before an upgrade writes into it:
// false with the error fields telling the damage (SQLITE_CORRUPT with what
// the check found) or why it could not be read.
bool soundFile(Transaction& tr);

// Rebuilding (SQLite, schema_rebuild.cpp) ----------------------------------------

// Turns SQLite's foreign keys on or off outside a transaction and reads the
// setting back; the status fields keep what they held (the step before may
// have failed) unless this fails.
bool setForeignKeys(Transaction& tr, bool on);

// Every table whose decimal checks call rt_decimal_fits, rebuilt (see
// Rebuilding in schema.h), inside the migration's transaction with foreign
// keys off.
bool rebuildDecimalChecks(Transaction& tr);

}  // namespace rt::internal

#pragma GCC visibility pop
