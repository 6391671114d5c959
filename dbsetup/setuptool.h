// The database setup tool's steps, apart from its window (w_vaultsetup.h).
//
// Folder: the tool works in one folder, the one given with "--dir <folder>"
// (or "--dir=<folder>") on the command line, else the program's own folder;
// never the current directory. Its connection file is the file "connect.ini"
// there, its name compared without regard to case (connect.ini when there is
// none yet); sections and keys are compared without regard to case as in
// every profile file. The file is reached only through the checked own-file
// access of runtime/files.h: a regular file under that name (a link is never
// followed, a device, FIFO or folder never opened), read whole up to
// ConnectIniLimit bytes, and written (replaced in one step) only when it is
// the user's own file and not read-only; a refusal is worded by
// rt::ownFileRefusalText. Read: [Database] Database (the database name),
// [config] sorc (exactly "s": server mode, anything else client mode),
// [database] dbms (may force a backend, runtime/transaction.h) and
// [database] LogId (the login saved last). Written: [database] servername and
// LogId. No password or parameter string is read from it or written to it.
//
// Database names: isValidDatabaseName() holds for ^[A-Za-z_][A-Za-z0-9_]{0,47}$
// (room for "_" and a 14-digit time stamp within PostgreSQL's 63 bytes);
// the window refuses any other name, an empty one included, as it opens.
//
// Data sources: registerDataSources() writes, in the runtime's registry
// (runtime/registry.h), the list entry "HKEY_CURRENT_USER\Software\ODBC\
// ODBC.INI\ODBC Data Sources" <name> = the backend's driver name, and under
// "...\ODBC.INI\<name>" and "...\ODBC.INI\mssql" (the server's maintenance
// database "postgres"): Driver (the backend's), Server "(local)" only when
// the value is not there yet, Database, LastUser (the typed login).
// pointDataSource() sets Server of <name> to the server typed. Nothing in the
// system reads them.
//
// createDatabase() (server mode) puts the database in place on the server the
// field names, with the login and password typed; the password is only
// handed to the connection (its password attribute), never written, shown
// or logged. Every connection it opens is closed before it returns.
//   PostgreSQL (a host[:port]): connects to the maintenance database
//     "postgres"; looks the name up in pg_database (bound); when it is there,
//     `replace` asks (false: Kept, nothing changed) and the old database is
//     renamed <name>_<yyyyMMddhhmmss> (never dropped; a failed rename
//     stops); then CREATE DATABASE owned by the application's login
//     (rt::DatabaseSettings); then, connected as that login to the new
//     database, the built-in migrations create the schema and installed rows.
//   SQLite (a file name, runtime/transaction.h's rules: a relative name lies
//     in the data folder, and a new file comes only from a plain name, so
//     any other name must name an existing file: ConnectFailed else): an
//     existing file is, after `replace` says yes, renamed
//     <stem>_<yyyyMMddhhmmss><suffix> and its successor made in its place.
//     A shipped file <folder>/db/temp/<name>.db is copied beside the target,
//     checked (integrity, schema version of this system and not newer) and
//     only then moved into place and the shipped file removed (with db/temp
//     when empty); a failed copy or check removes the copy and keeps the
//     shipped file. Without one a new file is made. Then the migrations.
// Identifiers go into statement texts in double quotes, a quote inside
// doubled (the database name by its rule has none; the application's login
// may); values are bound; no text typed or read from a file runs as SQL.
#pragma once

#include "runtime/enums.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vaultsetup {

constexpr qint64 ConnectIniLimit = 64 * 1024;  // bytes of connect.ini read at most

QString toolFolder(const QStringList& arguments);
// The connection file's name in the folder, and its path (for messages).
QString connectIniName(const QString& folder);
QString connectIni(const QString& folder);

struct ToolSettings {
    QString dbName;
    bool serverMode = false;
    QString dbms;
    QString logId;
    bool found = false;  // the file is there and was read
    QString refusal;     // why it was not read ("" when read or missing)
};
ToolSettings readSettings(const QString& folder);
// Writes [database] servername and LogId; "" when written, else why not.
QString saveSettings(const QString& folder, const QString& server, const QString& login);

bool isValidDatabaseName(const QString& name);

// "PostgreSQL" or "SQLite": the backend the dbms setting and server name select.
QString backendDriver(const QString& dbms, const QString& server);
void registerDataSources(const QString& dbName, const QString& driver, const QString& login);
void pointDataSource(const QString& dbName, const QString& driver, const QString& server, const QString& login);

struct CreateRequest {
    QString folder;
    QString dbName;
    QString dbms;
    QString server;
    QString login;
    QString password;
    // Asked when a database of that name is there: true to put it aside.
    std::function<bool()> replace;
};

enum class Outcome { Created, Kept, ConnectFailed, Failed };
struct CreateResult {
    Outcome outcome = Outcome::Failed;
    QString cause;  // the failed step and the database's own text
};
CreateResult createDatabase(const CreateRequest& request);

}  // namespace vaultsetup
