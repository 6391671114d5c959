// Embedded SQL: the cursor handle of rt::Transaction, the SQL text rules and
// the conversions between rt::Value and what the database drivers bind and
// return. Statements run on the drivers' own interfaces (SQLite's C API,
// libpq), not through Qt SQL.
//
// Statements (see rt::Transaction): every outside value is a bound parameter,
// written as a positional '?' in the SQL text (named placeholders are not
// supported). A '?' inside a quoted string ('..', E'..' with backslash
// escapes), a quoted name, a dollar-quoted string ($$..$$, $tag$..$tag$) or
// a comment (--, nested /* */) is not a placeholder. The number of arguments
// must equal the number of placeholders; a mismatch fails the statement with
// SQLCode -1. One text is one statement: a ';' followed by anything but
// blanks, comments and further ';' (outside quotes and comments) makes the
// text refused before it reaches the database (SQLite decides with its own
// parser, so a trigger body's ';' are fine).
// On PostgreSQL a parameter needs a context that gives it a type
// ("WHERE n = ?" is fine, a bare "SELECT ?" is not): cast it there
// (CAST(? AS INTEGER)).
//
// Values going in: integers bind as 64-bit integers, Double as its shortest
// exact text, Decimal as its exact text (never through a binary float; on
// SQLite as the integer or the binary float whose 15 digits are the decimal,
// as a NUMERIC column stores it), dates as "yyyy-MM-dd", times as
// "HH:mm:ss.zzz" and datetimes as "yyyy-MM-dd HH:mm:ss.zzz" (their wall-clock
// fields; ".zzz" left out when the milliseconds are 0), booleans as 1/0 (SQLite) or true/false, blobs as bytes, nulls as
// NULL. PostgreSQL gets protocol parameters in text form (bytes in binary
// form), never literals spliced into the text. A text holding a NUL
// character is refused on both backends (PostgreSQL cannot store one), as is
// an Object.
//
// Values coming out are typed by the column's declared type:
//   integer types -> Long (Decimal when outside 32 bits, as rt::Value does)
//   numeric / decimal -> Decimal, exact: PostgreSQL gives NUMERIC as text;
//       SQLite stores decimals with NUMERIC affinity (as INTEGER or REAL) and
//       every REAL it gives back reads as the Decimal of its 15 significant
//       digits, which is exact for values of up to 15 significant digits
//   char / varchar / text -> String; blob / bytea -> Blob
//   date -> Date, time -> Time, datetime / timestamp -> DateTime (a
//       QDateTime in Qt::UTC holding the stored wall-clock fields; nothing is
//       converted through a time zone)
//   boolean -> Boolean; real / double precision -> Double
// An expression column without a declared type is typed by its value
// (SQLite) or by the driver's type (PostgreSQL), with the same rules. Text
// that does not read as its column's type comes back as a String.
#pragma once

#include "runtime/dberror.h"
#include "runtime/export.h"
#include "runtime/value.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

namespace rt {

class Transaction;

// A declared cursor over one SELECT: open() runs it, fetch() gives one row
// after another, close() ends it. Each call sets the transaction's SQLCode
// (0 ok, 100 no more rows, -1 error) and returns it. A cursor whose
// transaction was destroyed or disconnected fails with -1. Copies share
// one cursor.
class RT_EXPORT Cursor {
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

// One parameter as the driver binds it (see above): Null, an integer, a
// binary float, text (UTF-8, NUL-free) or bytes.
struct RT_EXPORT Parameter {
    enum Kind : quint8 { Null, Integer, Real, Text, Bytes };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;   // Text and Bytes
};

// The parameter for `v` on a backend; false with *error (a sentence naming
// no value) for a value that cannot be bound: an object, a text with NUL.
RT_EXPORT bool parameterFor(const Value& v, Backend backend, Parameter* out, QString* error);
// The statement's error text for the parameter at `position` (1-based) that
// parameterFor() refused with `why`.
RT_EXPORT QString unbindableText(int position, const QString& why);

// One field of a result row as the driver holds it. SQLite gives each field
// with its storage class; PostgreSQL gives every non-null field as Text (its
// text output form). Text and Bytes point into the
// driver's memory, valid until the result moves on.
struct RT_EXPORT Field {
    enum Kind : quint8 { Null, Integer, Real, Text, Bytes };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char* data = nullptr;
    qsizetype size = 0;
    std::string_view text() const { return {data, size_t(size)}; }
};

// The current row of a result being read: its fields in place, typed by the
// columns' declared types. Made by rt::Transaction for the row callback of
// readRows() and used by its cursors; valid only during that call.
class RT_EXPORT ResultRow {
public:
    ResultRow(Backend backend, const void* handle, int row, const std::vector<Type>& types)
        : backend_(backend), handle_(handle), row_(row), types_(&types)
    {
    }
    Backend backend() const { return backend_; }
    int columnCount() const { return int(types_->size()); }
    Type columnType(int c) const { return (*types_)[size_t(c)]; }   // Any when not known
    Field field(int c) const;
    Value value(int c) const;   // the field read as its column's type (see above)
    std::vector<Value> values() const;   // every field, as value() reads it

private:
    Backend backend_;
    const void* handle_;   // sqlite3_stmt* or PGresult*
    int row_;
    const std::vector<Type>* types_;
};

// The rt type for a declared column type: "NUMERIC(12,2)" -> Decimal,
// "VARCHAR(10)" -> String, "DATETIME" -> DateTime ...; Any when unknown.
RT_EXPORT Type typeOfDeclared(const QString& declaredType);

// The rt type for a PostgreSQL type OID (int8 -> Long, numeric -> Decimal
// ...); Any when unknown.
RT_EXPORT Type typeOfPgOid(unsigned oid);

// A driver value read as `type` (Any: typed by the value itself, with REAL
// read as Decimal on SQLite). Unreadable text for a date, time or number
// column comes back as a String.
RT_EXPORT Value fromDriver(const QVariant& v, Type type, Backend backend);
// The same for a field read on the drivers' own interfaces.
RT_EXPORT Value fromField(const Field& f, Type type, Backend backend);

// A SQLite REAL read as the decimal of its 15 significant digits.
RT_EXPORT Decimal decimalOfReal(double v);

// The fixed text forms the databases give, read without QDateTime: a date
// "yyyy-mm-dd" as its Julian day; a time "hh:mm:ss[.fraction]" as
// milliseconds since midnight (the fraction cut to milliseconds); a date-time
// "<date>[ or T]<time>" (or a bare date: midnight) as both. Years 0001-9999;
// false for anything else (a zone suffix included).
RT_EXPORT bool readDate(std::string_view text, qint64* julianDay);
RT_EXPORT bool readTime(std::string_view text, int* msecs);
RT_EXPORT bool readDateTime(std::string_view text, qint64* julianDay, int* msecs);
// The DateTime value of a Julian day and milliseconds (in Qt::UTC, wall clock).
RT_EXPORT QDateTime dateTimeOf(qint64 julianDay, int msecs);

// SQLite's clock as text in the form a datetime is bound in (see above):
// "yyyy-MM-dd HH:mm:ss.zzz", or "yyyy-MM-dd HH:mm:ss" when the milliseconds
// are 0, so a stored clock reading and the same value bound later compare
// equal as text. sqliteClockText() is the SQL expression of the local clock
// ('now', the same for every call within one statement); columns and
// triggers that store the database's clock on SQLite use it.
// sqliteCanonicalTime(x) is that form of `x`, an SQL expression giving
// "yyyy-MM-dd HH:mm:ss.zzz" (strftime's %f); `x` is evaluated up to three
// times, so it must be a column, a parameter-free literal or the clock.
RT_EXPORT QString sqliteClockText();
RT_EXPORT QString sqliteCanonicalTime(const QString& fullText);

// What the SQL text rules above find in a statement.
struct RT_EXPORT SqlShape {
    int placeholders = 0;
    bool severalStatements = false;
    QString numbered;   // the text with '?' turned into $1, $2 ... (when asked)
};
RT_EXPORT SqlShape scanSql(const QString& sql, bool numbered = false);
// The number of '?' placeholders of a statement.
RT_EXPORT int countPlaceholders(const QString& sql);

// Replaces sum(), total() and avg() (also as window functions) on a SQLite
// connection by exact decimal versions: each value counts as the decimal of
// its 15 significant digits, so money totals do not drift the way a binary
// float sum does. sum() of integers only stays an integer; other results are
// the binary float whose 15 digits are the exact decimal result (read back
// exactly by fromDriver). Also adds rt_decimal_fits(x, p, s): whether x is
// NULL or a number that fits NUMERIC(p,s), a REAL read as its 15 significant
// digits. The decimal checks of the tables made before migration 0026 call
// it (runtime/schema.h); Transaction::connect() installs them all.
RT_EXPORT bool installSqliteFunctions(const QSqlDatabase& db);

// The same test as rt_decimal_fits(column, precision, scale), in plain SQL
// (SQLite's own typeof, round, printf, abs and CAST), so the stored check of
// a decimal column holds no function of the program and the standard
// sqlite3 shell checks, reads and writes the file: NULL fits; an INTEGER
// when its digits fit precision - scale; a REAL when the decimal of its 15
// significant digits (printf's %.15g, as decimalOfReal) fits precision -
// scale whole digits and has at most `scale` places; anything else (text
// that is no number, a blob) does not. A column of NUMERIC affinity keeps a
// number given as text as a number, which the check sees. The two differ
// only for a REAL of 16 or more digits lying exactly halfway between two
// 15-digit numbers of which one has the places and the other not (the C
// library rounds such a tie to even, SQLite's printf up), which no amount
// the program binds is. `column` is the quoted name, evaluated several
// times.
RT_EXPORT QString sqliteDecimalCheck(const QString& column, int precision, int scale);

}  // namespace sql
}  // namespace rt
