// Database-error translation: SQLite and PostgreSQL errors turned into the
// error codes the framework interprets (SQLDBCode) and a text for SQLErrText.
//
// Codes (DbCode):
//   2627  duplicate key (primary key or unique constraint)
//   515   NULL into a NOT NULL column; the text names the column as
//         "... into column 'tkt_no', table 't' ..." so the error handlers
//         can find it after the word "column". Also a DataWindow update that
//         would write a key column holding only blanks or nothing: a blank
//         key is a missing one, refused before anything is sent
//         (blankKeyText)
//   547   foreign-key or check constraint
//   1205  the database is busy or a deadlock was detected (SQLite BUSY and
//         LOCKED after the busy timeout, PostgreSQL 40P01, 40001, 55P03)
//   57014 PostgreSQL ended the statement at its statement time-out (SQLSTATE
//         57014, its own number), the connection kept
//   8152  text too long for its column (PostgreSQL 22001; on SQLite the
//         length checks the schema adds)
//   8115  number outside its decimal column's precision or scale
//         (PostgreSQL 22003; on SQLite the checks the schema adds)
//   22021 a text holding a character no database column holds (a NUL;
//         PostgreSQL's own number for it): refused by a DataWindow update
//         before anything is sent (runtime/dw/datastore.h)
//   2812  no procedure of that name (the procedure API)
//   10005 cannot connect (also: statement on a transaction that is not
//         connected)
//   10025 the connection to the server was lost; also a server that did not
//         answer within the statement time-out (the connection is then
//         dropped; SQLReturnData "57014", runtime/transaction.h), and a
//         COMMIT whose answer was lost (SQLReturnData kCommitInDoubtState)
// The text of a lost connection is the system's own (lostConnectionText());
// the driver's words are not in it. Any other error keeps its native code:
// SQLite's extended result code as it is; for PostgreSQL the SQLSTATE read as a decimal number when it is all
// digits (22012), else read as a base-36 number (42P01 -> 6844177). For
// PostgreSQL the SQLSTATE text itself is also given in returnData.
#pragma once

#include "runtime/export.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace rt {

enum class Backend { None, SQLite, PostgreSQL };

namespace DbCode {
constexpr long DuplicateKey = 2627;
constexpr long NotNull = 515;
constexpr long Reference = 547;
constexpr long Busy = 1205;
constexpr long Truncated = 8152;
constexpr long NumericOverflow = 8115;
constexpr long BadText = 22021;
constexpr long NoSuchProcedure = 2812;
constexpr long ConnectFailed = 10005;
constexpr long NetworkError = 10025;
constexpr long TimedOut = 57014;
}  // namespace DbCode

// SQLReturnData of a statement ended by the statement time-out, by the
// server (SQLDBCode TimedOut) or by the client when the server did not
// answer (NetworkError; runtime/transaction.h).
inline constexpr char kTimedOutState[] = "57014";

// Whether a failure with this SQLDBCode waited for another session and gave
// up: Busy, or the server's statement time-out with the connection kept
// (TimedOut; the statements of a save find their rows by their keys, so one
// that runs that long waits for another session's lock). Nothing of the
// failed work is stored, and the same work can simply be done again.
// Transaction::busy() asks it of the last operation; this form serves an
// error reported with its code after a rollback cleared the fields (a
// DataWindow's dberror).
RT_EXPORT bool isBusyCode(long sqlDbCode);

// SQLReturnData of a COMMIT in doubt: the connection went after the COMMIT
// left, so it may or may not have been carried out (the SQL state
// "transaction resolution unknown"; runtime/transaction.h).
inline constexpr char kCommitInDoubtState[] = "08007";

struct RT_EXPORT DbError {
    long code = 0;            // SQLDBCode
    QString text;             // SQLErrText
    QString returnData;       // SQLReturnData (PostgreSQL: the SQLSTATE)
    bool connectionLost() const { return code == DbCode::NetworkError || code == DbCode::ConnectFailed; }
};

RT_EXPORT Backend backendOf(const QSqlDatabase& db);

// Translates an error of a statement run on `db` (the connection is asked
// for SQLite's extended code and PostgreSQL's connection state).
RT_EXPORT DbError translateError(const QSqlDatabase& db, const QSqlError& error);

// SQLErrText of a connection to the server found lost (10025, not a time-out):
// "与数据库服务器的连接已断开。", read after a sheet's own first line.
RT_EXPORT QString lostConnectionText();

// SQLErrText of a key column refused for holding only blanks (code 515):
// "Cannot insert a blank key into column '<column>', table '<table>'; ...".
RT_EXPORT QString blankKeyText(const QString& column, const QString& table);

// Translates a failed connect: always ConnectFailed, with the driver's text
// as it came after the system's words: "连接数据库失败。数据库的答复：<text>".
RT_EXPORT DbError connectError(const QSqlError& error);

// The numeric code of a PostgreSQL SQLSTATE, as described above.
RT_EXPORT long pgStateCode(const QString& sqlState);

}  // namespace rt
