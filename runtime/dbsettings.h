// DatabaseSettings: the database connection settings that must not live in
// the program (the login and its password), and the office's own settings,
// kept in an owner-only file.
//
// The file is <config folder>/database.ini (rt::configFolder(), normally
// ~/.config/ticketry/database.ini), mode 0600. When it does not exist yet it
// is created from the shipped defaults, <program folder>/db/defaults.ini
// (the repository's db/defaults.ini, copied there by the build). An existing
// file that others may read is tightened to 0600 when it is loaded.
//
// Format (INI):
//   [database]
//   dbms=...        optional: forces the backend (see rt::Transaction)
//   database=ticketry
//   logid=ticketry
//   logpass=...
//   connect_timeout=10        optional, seconds: the wait for a connection
//   statement_timeout=30      optional, seconds: the wait for one statement
//   upgrade_lock_timeout=30   optional, seconds: the wait for another
//                             program's schema upgrade (rt::Schema)
//   [office]
//   support=...     optional: the office's technical-support line (who to
//                   call), shown by the main window after the product name;
//                   a value with ';' is written in double quotes (an
//                   unquoted value with commas reads as its parts joined
//                   by ", ")
// A text key the file does not give reads as "". The waits apply to a
// PostgreSQL server (runtime/transaction.h); one left out takes its default
// (the values above).
//
// load() fails, with error() a text for the operator that names the file and
// never its content, when the file cannot be made from the defaults, cannot
// be read ("数据库设置文件无法读取：<file>" and why, rt::readFailureCause: a
// folder, a device or FIFO there, a file past rt::SettingsFileLimit, which
// is not read), or is damaged: not an INI file, no [database] section, or a
// wait that is not a whole number of seconds from 1 to 3600.
#pragma once

#include "runtime/export.h"

#include <QString>

namespace rt {

class Transaction;

class RT_EXPORT DatabaseSettings {
public:
    static QString defaultPath();          // configFolder() + "database.ini"
    static QString shippedDefaultsPath();  // <program folder>/db/defaults.ini

    // Reads the settings file, first seeding it from `defaultsPath` when it
    // is missing. False with error() as described above.
    bool load(const QString& path = defaultPath(), const QString& defaultsPath = shippedDefaultsPath());
    QString error() const { return error_; }

    // Sets DBMS (only when the file gives one), Database, LogId, LogPass and
    // the connect and statement time-outs.
    void applyTo(Transaction& tr) const;

    // What to correct in the settings file at `path` when the server refused
    // the login or the database these settings gave `tr` (its serverFault():
    // Login, NoPassword, LoginNotAllowed, NoConnectRight, NoDatabase), the
    // file and its key named, for the operator; "" for any other fault (the
    // server's name, its network: nothing in the file to correct).
    static QString loginCorrection(const Transaction& tr, const QString& path = defaultPath());

    QString dbms;
    QString database;
    QString logId;
    QString logPass;
    QString supportLine;  // [office] support
    int connectTimeout = 10;
    int statementTimeout = 30;
    int upgradeLockTimeout = 30;

private:
    QString error_;
};

}  // namespace rt
