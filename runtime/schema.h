// Schema: the database's tables, defined once for both backends and brought
// up to date by numbered migrations.
//
// Where the definitions live: one YAML file per migration in db/schema/,
// named NNNN_name.yaml (NNNN the schema version it brings, e.g.
// 0003_ticket.yaml). The build compiles every such file into the runtime
// library as the Qt resource ":/db/schema/<file>" (db/database.cmake), so
// adding a table is adding one file. Schema::builtIn() reads them.
//
// A migration file (every key optional; unknown keys are errors):
//   tables:                         # CREATE TABLE, with its indexes
//     - name: ticket
//       columns:
//         - {name: tkt_id, type: integer, not_null: true}
//         - {name: tkt_no, type: char(10), not_null: true}
//         - {name: face_fare, type: "decimal(12,2)", default: 0}
//         - {name: dt_input, type: datetime, default: now}
//       primary_key: [tkt_id]       # or primary_key: true on one column
//       unique: [[air_code3, tkt_no]]   # or unique: true on one column
//       indexes:
//         - {columns: [dt_input]}   # name defaults to ix_<table>_<columns>
//         - {name: ix_x, columns: [a, b], unique: true}
//       foreign_keys:
//         - {columns: [emp_no], references: employee, ref_columns: [emp_no],
//            on_delete: cascade}    # cascade | set null | restrict | no action
//       checks:
//         - {name: ck_ticket_status, expr: "tkt_status IN ('I', 'N', 'S')"}
//   add_columns:                    # ALTER TABLE ... ADD COLUMN
//     - {table: ticket, columns: [{name: remark, type: varchar(80)}]}
//   indexes:                        # CREATE INDEX on existing tables
//     - {table: ticket, columns: [emp_no]}
//   sql:                            # anything else, per backend or common
//     - {sqlite: "...", postgres: "..."}
//     - "UPDATE ticket SET remark = '' WHERE remark IS NULL"
//   calls: [sk_money_fill]          # registered functions, owed (see Calls)
//   rebuild_decimal_checks: true    # SQLite: see Rebuilding, after the sql
//   copies_tables: true             # SQLite: needs room as a rebuild (see Room)
//   rewrites_tables: [ticket]       # SQLite: tables its statements rewrite (see Room),
//   rewrites_tables: [{table: ticket, columns: [dt_last_do]}]  # or the columns of one they write
//
// Rebuilding (SQLite): a CHECK of an existing table cannot be altered, so
// rebuild_decimal_checks rebuilds every table whose stored definition calls
// rt_decimal_fits (the decimal checks a program made before 0026) by SQLite's
// procedure for other schema changes (lang_altertable.html, "otheralter"),
// keeping every row (with its rowid), index and trigger: foreign keys are
// turned off for the migration's transaction (outside it, then on again
// whatever the outcome); per table, its definition with each call replaced
// by the plain check (rt::sql::sqliteDecimalCheck) is created under a new
// name, filled from the table, the table dropped, the new one renamed to it
// (legacy_alter_table on meanwhile, so a trigger of another table naming it
// is left as it is) and its indexes and triggers made again from their
// stored text; the rows that fail a foreign key (PRAGMA foreign_key_check)
// must be the same before and after. A definition that holds such a call
// not in the schema's form is refused (the migration fails). A column is
// made with the plain check (see the types below), so on a database made
// from nothing the rebuild finds no table to rebuild. PostgreSQL has nothing
// to rebuild: its decimal columns check themselves.
//
// Calls: a step a statement cannot say (a business rule kept in the code,
// filling a new column of existing rows) is a function registered by name
// (RT_REGISTER_FUNCTION, runtime/object.h), called with one argument, the
// Transaction, and answering 1. A migration only records its calls as owed,
// in its own transaction, in the table schema_call (name, version; once per
// function: a later migration calling a function already owed adds
// nothing). Once the last migration is applied, upgrade() runs every call
// owed whose function the program holds, in one transaction, each once, in
// the place of the last migration that calls it (by version, then its place
// in that list), and removes its record; the table is dropped once nothing
// is owed. So every call runs against the newest tables and triggers (a
// refill of a derived figure under the trigger that lets it keep the stock
// rows' times), once per upgrade however many migrations call it, and by the
// first program able to run it (the setup tool and the kernel's own tests
// hold none and leave them owed). A call that fails (anything but 1) fails
// the upgrade: what the calls wrote is rolled back, the migrations stay
// applied and the calls owed, and the next upgrade() runs them; so does the
// next start after a program ended between the migrations and the calls.
// A function must therefore give the same result when it runs later, on
// the rows as they stand then.
//
// Room (SQLite): a rebuild, or a migration marked copies_tables, copies
// tables within one transaction: the copy's pages go to the log (the -wal
// file) and then into the file, whose pages of the old tables are only
// freed. Before an upgrade that holds one (a rebuild only while a table
// still calls rt_decimal_fits; copies_tables copies every table), upgrade()
// measures the room on the disk of the file's folder (statvfs, what an
// ordinary user may take) against the peak the copy takes, with a tenth
// more and 32 MB: each table's pages (SQLite's dbstat) copied in the
// rebuild's order, a copy taking the pages the tables before it gave up or
// else new ones at the file's end; the log holds every page written or freed
// (freed pages are cleared) until the checkpoint copies them into the file,
// grown by those new pages (upgradeRoom(); bench/upgrade_room.cpp measures
// the peak: one and a half times the pages in use for an office's tables,
// up to three times for a file that is one table). Short of it, it
// refuses, writing nothing: "数据库 <file> 需要升级：升级时要在文件夹 <folder>
// 所在的磁盘上暂用约 <n> MB 空间，而该磁盘现在只有 <m> MB 可用……" (Outcome
// Refused). A log an earlier attempt left (the disk filled up under it) is
// first given back to the disk (checkpointed and truncated), as the upgrade
// would clear it itself.
// A step that rewrites the rows of tables in place (a migration's UPDATE
// of every ticket, declared by rewrites_tables: a table, or the columns of
// it the step writes; a call whose work measure names them,
// rt::WorkMeasure::rewrites, the money rule's refill among them) puts
// every page it writes in the log until its transaction commits (the calls
// share one), and the log keeps that size until the upgrade gives it back.
// It writes the table's pages and those of the b-trees SQLite opens to
// write for an UPDATE of those columns (the indexes over them, what the
// triggers it fires write: EXPLAIN), every index of a table named whole;
// and the rows that grow split full pages, which the file keeps (each
// b-tree counted as ending 0.84 full, dbstat telling how full it is now).
// The room measured covers the largest such step: those pages as frames of
// the log, beside what a copy and the steps up to it added to the file,
// with a tenth and 4 MB more (bench/upgrade_room.cpp, from version 26: 1.36,
// 1.28 and 1.25 times the peak at 100,000, 300,000 and 1,000,000 sales);
// the room is measured for such an upgrade too. SQLite keeps its temporary tables and journals of
// statements in memory (runtime/transaction.h), so the temporary folder
// takes nothing. After an upgrade that wrote anything, failed or not, the
// log is checkpointed and truncated (wal_checkpoint(TRUNCATE)), so the file
// alone stays. PostgreSQL's disk is the server's: nothing is measured.
//
// Progress: upgrade() reports which step of how many it is at (on SQLite
// first "检查数据库文件" while it reads the file whole, then "检查磁盘空间"
// while it measures the room when a migration copies tables; each migration
// missing, "升级到版本 <n>"; each call it runs, with the call's own words and
// count when a work measure is registered for it)
// through runtime/progress.h, and the transaction beats through every
// statement of a step however long (runtime/transaction.h); the start-up
// shows it.
//
// Names are lower case: [a-z_][a-z0-9_]*, at most 63 characters. Tables and
// indexes share one name space: a migration that creates a name twice
// (two tables, two indexes whose default names agree) is a definition error.
// Portable column types and what they become (SQLite / PostgreSQL):
//   char(n), varchar(n)  VARCHAR(n) / VARCHAR(n): no blank padding on either;
//                        SQLite gets a length check so both refuse longer text
//                        (error 8152)
//   smallint, integer, bigint
//   decimal(p,s)         NUMERIC(p,s) on both, p <= 15 (MaxDecimalPrecision;
//                        see runtime/sql.h:
//                        SQLite keeps up to 15 significant digits exactly);
//                        SQLite gets a check that the value fits p and s
//                        (error 8115 for a value too large on both; extra
//                        decimal places are refused on SQLite and rounded by
//                        PostgreSQL), in plain SQL (rt::sql::
//                        sqliteDecimalCheck, runtime/sql.h), so the standard
//                        sqlite3 shell can check and write the file (the
//                        programs before 0026 made it a call of their
//                        rt_decimal_fits: see Rebuilding)
//   date                 DATE ("yyyy-MM-dd" text on SQLite)
//   datetime             DATETIME / TIMESTAMP(3)
//   time                 TIME / TIME(3)
//   text                 TEXT
//   blob                 BLOB / BYTEA
// Defaults: numbers for numeric columns, text for text columns (quoted by
// the schema), "now" for datetime and "today" for date columns (the local
// time of the database server; on SQLite "now" is stored as the text a bound
// datetime has, milliseconds left out when 0: rt::sql::sqliteClockText()).
//
// Versions: the table schema_version (version, name, applied_at) records the
// migrations applied, each row naming its migration and the moment by the
// database's clock (the server's local time; on SQLite the machine's, as
// "now" above), the clock every operation's time is stamped by, so a
// moment of either is before or after the other whatever the clock of the
// workstation that upgraded. upgrade() applies, in
// order, each migration newer than the database: each in one transaction
// together with its schema_version row, so a migration is either applied
// whole or not at all, a re-run skips what is done, and two programs
// upgrading at once apply each migration once (the second waits for the
// first's row and then skips it).
//
// Before it writes anything, upgrade() looks at what the database holds
// (inspect()) and refuses two kinds of database, writing nothing:
//   Newer    this system's database at a version above latestVersion():
//            "数据库 <where> 的版本（<n>）比本程序的版本（<m>）新……";
//   Foreign  tables, but not this system's version record (no
//            schema_version, an empty one, or rows naming other migrations
//            than these definitions for their versions): another program's
//            database, "数据库 <where> 不是本系统的数据库……".
// The refusal's SQLErrText (SQLDBCode 0) is meant for the operator and names
// the database (<where>: the SQLite file, or the PostgreSQL database and
// server), never the login. A SQLite file to be upgraded (Older) is then read
// whole (PRAGMA quick_check(1)), still writing nothing: a damaged one fails
// the upgrade (Outcome Failed, SQLDBCode 11, SQLITE_CORRUPT: failureText()
// says "数据库文件已损坏：<file>").
//
// Waiting for another program's upgrade: on PostgreSQL each step first takes
// a transaction-level advisory lock (upgradeLockKey), waiting at most
// lockTimeout() seconds (default 30; the server's lock_timeout), then fails
// with SQLDBCode 1205. That limit holds for every lock a step waits for (a
// table or row a clerk's transaction holds), but not for the work itself: a
// migration's statement or an owed call runs as long as it takes, not cut
// by the transaction's statement time-out, which is a clerk's (the server's
// statement_timeout is 0 in each step, and the client waits as long as the
// server is there: statement time-out 0, runtime/transaction.h; the
// transaction's own is back after the upgrade). On SQLite nothing cuts a
// statement; the first write waits for another writer up to the busy
// timeout (runtime/transaction.h).
#pragma once

#include "runtime/dberror.h"
#include "runtime/export.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace rt {

class Transaction;

class RT_EXPORT Schema {
public:
    // The most digits a decimal column may declare (decimal(p,s): p).
    static constexpr int MaxDecimalPrecision = 15;

    // A decimal column as declared: decimal(precision, scale).
    struct DecimalColumn {
        int precision = 0;
        int scale = 0;
        bool operator==(const DecimalColumn&) const = default;
    };

    struct Migration {
        int version = 0;
        QString name;              // from the file name
        QStringList sqlite;        // statements per backend
        QStringList postgres;
        QStringList calls;                  // registered functions owed by it (see Calls)
        bool rebuildDecimalChecks = false;  // SQLite: see Rebuilding
        bool copiesTables = false;          // SQLite: see Room
        QStringList rewritesTables;         // SQLite: "table" or "table.column" (see Room)
        // Every column it creates or adds, by "table.column": its decimal
        // (p,s), precision 0 for a column of another type.
        std::map<QString, DecimalColumn> decimals;
        bool operator==(const Migration&) const = default;
    };

    // The definitions compiled into the runtime (db/schema/), read once per
    // process: each call gives a copy of what the first read. A program
    // whose build compiled them (the launcher, app/CMakeLists.txt: the
    // resource ":/db/schema.compiled") reads that form, without parsing
    // YAML; any other reads the files.
    static Schema builtIn();
    // The compiled form of valid definitions (empty for invalid ones, which
    // are read from their files), and the definitions read back from it
    // (invalid, with an error, when the data is no such form).
    QByteArray compiled() const;
    static Schema fromCompiled(const QByteArray& data);
    // NNNN_name.yaml files of a folder (a path or a ":/" resource folder).
    static Schema fromDirectory(const QString& folder);
    // (file name, YAML text) pairs, file names as above.
    static Schema fromTexts(const std::vector<std::pair<QString, QString>>& files);

    bool isValid() const { return error_.isEmpty(); }
    QString error() const { return error_; }   // first definition error, naming its file
    int latestVersion() const;                 // 0 when there are no migrations
    const std::vector<Migration>& migrations() const { return migrations_; }
    QStringList statements(int version, Backend backend) const;
    // The decimal column `column` of `table` as the newest migration that
    // creates or adds it declares it (names compare in lower case);
    // std::nullopt for a column of another type or one no migration defines.
    std::optional<DecimalColumn> decimalColumn(const QString& table, const QString& column) const;

    // What a database holds, measured against these definitions.
    enum class State {
        Empty,    // no table (an empty schema_version at most)
        Older,    // this system's database, some migrations missing
        Current,  // this system's database at latestVersion()
        Newer,    // this system's database at a higher version
        Foreign,  // tables, but not this system's version record
    };
    // Reads the state without writing; std::nullopt when the database cannot
    // be read (the transaction's error fields tell). `version`: the highest
    // version recorded (0 without any).
    std::optional<State> inspect(Transaction& tr, int* version = nullptr) const;

    // How an upgrade ended.
    enum class Outcome {
        Upgraded,  // the database is at latestVersion(), nothing owed that this program holds
        Refused,   // nothing written: a Newer or Foreign database, too little room (see
                   // Room), or (SQLite) the file held by another program past the busy
                   // wait before the upgrade wrote anything (SQLDBCode 1205: told as the
                   // hold, "数据库 <file> 无法打开：它正被其他程序独占使用……" where no
                   // upgrade was seen to be due, else "数据库 <file> 正被其他程序占用……，
                   // 本程序未能开始升级……"); SQLErrText is the reason for the operator
        Failed,    // a step failed and was rolled back (SQLErrText names it, with the
                   // database's words); the steps before it stay applied
    };

    // Applies the missing migrations on `tr`, which must be connected and
    // have no transaction open, then the calls owed (see Calls). Returns the
    // transaction's SQLCode: 0 when the database is at latestVersion(), -1
    // with the error fields set (the text names the migration or the call)
    // when a definition is invalid or a migration or an owed call fails,
    // which leaves that step undone and the earlier ones applied; -1
    // with nothing written for a Newer or Foreign database or too little
    // room (see above). `found`, when given, receives the state the upgrade
    // started from (left alone when it could not be read); `outcome` how it
    // ended.
    long upgrade(Transaction& tr, State* found = nullptr, Outcome* outcome = nullptr) const;

    // The room upgrade() would ask for on the disk of the SQLite file's
    // folder (see Room): 0 when the database is not Older, nothing it does
    // copies or rewrites tables, or on PostgreSQL; nothing when the
    // database cannot be read (the error fields tell). Writes nothing.
    std::optional<qint64> upgradeRoom(Transaction& tr) const;

    // The operator's text of an upgrade that Failed, read from `tr`'s error
    // fields (before a rollback or disconnect): "数据库 <where> 未能升级到本程序的
    // 版本：<why>。\r\n数据库没有损坏，出错的那一步已全部撤销；<what to do>。", the
    // cause in the system's words (the disk full, a file that cannot be
    // written, a wait too long, the connection lost; else the error itself).
    // A SQLite file the upgrade found damaged is told as a connect tells it:
    // "数据库文件已损坏：<file>".
    static QString failureText(Transaction& tr);

    // The wait for another program's upgrade (PostgreSQL), in seconds; a
    // value below 1 counts as 1.
    int lockTimeout() const { return lockTimeout_; }
    void setLockTimeout(int seconds) { lockTimeout_ = seconds < 1 ? 1 : seconds; }
    // The advisory lock's key.
    static constexpr qint64 upgradeLockKey = 0x7469636b65747279;  // "ticketry"

    // Whether upgrade() runs the calls owed (default): a schema standing for
    // an older program (a test's database at an earlier version) leaves
    // them owed, as a program without the functions does.
    void setRunsCalls(bool runs) { runsCalls_ = runs; }
    bool runsCalls() const { return runsCalls_; }

    // The highest applied version: 0 without a schema_version table, -1 on
    // error (the transaction's error fields tell).
    static int currentVersion(Transaction& tr);

private:
    std::vector<Migration> migrations_;
    QString error_;
    int lockTimeout_ = 30;
    bool runsCalls_ = true;
};

}  // namespace rt
