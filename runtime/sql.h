// Embedded SQL: the cursor handle of rt::Transaction and the conversions
// between rt::Value and what the Qt SQL drivers bind and return.
//
// Statements (see rt::Transaction): every outside value is a bound parameter,
// written as a positional '?' in the SQL text (named placeholders are not
// supported). A '?' inside a quoted string, a quoted name or a comment is
// not a placeholder. The number of arguments must equal the number of
// placeholders; a mismatch fails the statement with SQLCode -1.
// On PostgreSQL a parameter needs a context that gives it a type
// ("WHERE n = ?" is fine, a bare "SELECT ?" is not): cast it there
// (CAST(? AS INTEGER)).
//
// Values going in: integers bind as 64-bit integers, Decimal as its exact
// text (never through a binary float), dates as "yyyy-MM-dd", times as
// "HH:mm:ss.zzz" and datetimes as the text "yyyy-MM-dd HH:mm:ss.zzz" of
// their wall-clock fields on both backends (never as a QDateTime, which a
// driver may convert through a time zone), blobs as bytes, nulls as typed
// NULLs. An Object cannot be bound (the statement fails).
//
// Values coming out are typed by the column's declared type:
//   integer types -> Long (Decimal when outside 32 bits, as rt::Value does)
//   numeric / decimal -> Decimal, exact: PostgreSQL gives NUMERIC as text;
//       SQLite stores decimals with NUMERIC affinity (as INTEGER or REAL) and
//       every REAL it gives back reads as the Decimal of its 15 significant
//       digits, which is exact for values of up to 15 significant digits
//   char / varchar / text -> String; blob / bytea -> Blob
//   date -> Date, time -> Time, datetime / timestamp -> DateTime (the
//       stored wall-clock fields, UTC-spec; see runtime/datetime.h)
//   boolean -> Boolean; real / double precision -> Double
// An expression column without a declared type is typed by its value
// (SQLite) or by the driver's type (PostgreSQL), with the same rules.
#pragma once

#include "runtime/dberror.h"
#include "runtime/value.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <vector>

namespace rt {

class Transaction;

// A declared cursor over one SELECT: open() runs it, fetch() gives one row
// after another, close() ends it. Each call sets the transaction's SQLCode
// (0 ok, 100 no more rows, -1 error) and returns it. A cursor whose
// transaction was destroyed or disconnected fails with -1. Copies share
// one cursor.
class Cursor {
public:
    Cursor() = default;
    long open();
    long open(const Args& args);              // replaces the arguments given at declaration
    long fetch(std::vector<Value>& out);      // out: the row's values; unchanged at 100 / -1
    long close();
    bool isOpen() const;

private:
    friend class Transaction;
    struct State;
    std::shared_ptr<State> state_;
};

namespace sql {

// The driver value for one parameter on a backend (see above). `ok` is set
// false for a value that cannot be bound (an object).
QVariant parameter(const Value& v, Backend backend, bool* ok = nullptr);

// The rt type for a declared column type: "NUMERIC(12,2)" -> Decimal,
// "VARCHAR(10)" -> String, "DATETIME" -> DateTime ...; Any when unknown.
Type typeOfDeclared(const QString& declaredType);

// A driver value read as `type` (Any: typed by the value itself, with REAL
// read as Decimal on SQLite). Unreadable text for a date, time or number
// column comes back as a String.
Value fromDriver(const QVariant& v, Type type, Backend backend);

// The number of '?' placeholders of a statement, outside quotes and comments.
int countPlaceholders(const QString& sql);

// Replaces sum(), total() and avg() (also as window functions) on a SQLite
// connection by exact decimal versions: each value counts as the decimal of
// its 15 significant digits, so money totals do not drift the way a binary
// float sum does. sum() of integers only stays an integer; other results are
// the binary float whose 15 digits are the exact decimal result (read back
// exactly by fromDriver). Also adds rt_decimal_fits(x, p, s), used by the
// schema's checks on decimal columns. Transaction::connect() installs them;
// a SQLite file with decimal columns is written only through this runtime.
bool installSqliteFunctions(const QSqlDatabase& db);

}  // namespace sql
}  // namespace rt
