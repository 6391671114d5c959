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
// or logged. Every connection it opens is closed before it returns. The
// successor is made and checked first, under a name of its own; only then
// is an existing database renamed aside (<name>_<yyyyMMddhhmmss>, never
// dropped) and the successor renamed into its place, the old one renamed
// back when that last step fails. A run that fails anywhere leaves the
// database under its name as it was (what it made itself is removed), and
// one that succeeds has a database of this system there.
//   PostgreSQL (a host[:port]): connects to the maintenance database
//     "postgres" with the login typed (refused: ConnectFailed, the cause
//     told in the system's words, rt::Transaction::serverFaultText, never
//     libpq's nor the server's, but for a fault it cannot name; a refused
//     login or password, or a server that asked for the password when none
//     was typed and none is in the password file, with what to type or
//     write there); then checks that the application's login
//     (rt::DatabaseSettings, database.ini) can log in there, before
//     anything is made (refused: the cause told as the connect tells it,
//     naming the file and the key to correct,
//     rt::DatabaseSettings::loginCorrection); looks the name up in pg_database (bound); asks the server
//     whether the typed role may do what follows (PostgreSQL lets only a
//     superuser, or a role with CREATEDB that has the privileges of the
//     owner-to-be, make a database for another role, and only the owner's
//     members with CREATEDB rename one): CREATEDB, the privileges of the
//     application's login and, for a database already there, of its owner;
//     what is lacking fails the run before anything is made, naming it and
//     the statements that grant it ("登录名“x”不是应用程序的登录名“y”的成员，
//     不能建立归它所有的数据库。请…执行 GRANT "y" TO "x"; 后再按“确定”…");
//     when the name is there, `replace` asks (false: Kept, nothing
//     changed); then CREATE DATABASE <name>_new<MMddhhmmss> owned by the
//     application's login, whose migrations run connected as that login,
//     and the renames. A step the server refuses for a right (SQLSTATE
//     42501) or because others are connected to the database (55006) is
//     told in those words, read from the code, the server's own text after.
//   SQLite (a file name, runtime/transaction.h's rules: a relative name lies
//     in the data folder, and a new file comes only from a plain name, so
//     any other name must name an existing file: ConnectFailed else): an
//     existing file is replaced only after `replace` says yes. The successor
//     is <file>.part beside it: a copy of the shipped file
//     <folder>/db/temp/<name>.db, checked (integrity, schema version of this
//     system and not newer), or else a new file; then the migrations. The
//     old file is renamed <stem>_<yyyyMMddhhmmss><suffix> (with its -wal and
//     -shm files) and the successor takes its name; the shipped file is
//     removed (with db/temp when empty) only then. A successor that cannot
//     be written whole names the file and why (rt::cannotWriteText):
//     "复制数据库文件失败：无法写入文件 <file>，磁盘已满".
// The work reports its steps as it goes (runtime/progress.h: one run,
// whose steps are the tool's own, connecting, checking, making the database
// or its file, putting it in place, and the migrations' between them), for
// the window to show.
// Identifiers go into statement texts in double quotes, a quote inside
// doubled (the database name by its rule has none; the application's login
// may); values are bound; no text typed or read from a file runs as SQL.
#pragma once

#include "runtime/enums.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace rt {
class Schema;
}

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
    // Asked when a database of that name is there, with its name and the
    // name it gets when put aside (file names on SQLite): true to replace it.
    std::function<bool(const QString& existing, const QString& aside)> replace;
    // The schema the new database gets; the built-in one when null.
    const rt::Schema* schema = nullptr;
};

enum class Outcome { Created, Kept, ConnectFailed, Failed };
struct CreateResult {
    Outcome outcome = Outcome::Failed;
    QString cause;  // the failed step and the database's own text
    QString aside;  // Created: the name the old database now has ("" when none)
};
CreateResult createDatabase(const CreateRequest& request);

}  // namespace vaultsetup
