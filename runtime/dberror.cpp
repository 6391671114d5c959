/*
 * Turns a QSqlError into a DbError holding a code, a text and, for PostgreSQL, the SQLSTATE.
 * translateError() chooses the translator by the connection's driver; the translator tidies the
 * driver's words, maps the conditions it knows to DbCode values with a fixed wording around those
 * words, and lets the rest keep their native number. On the PostgreSQL path row values are cut out
 * before any text is built, and a lost connection is looked for before the single states. Failed
 * connects take their own route through connectError(), which does not sort them by state.
 */
#include "runtime/dberror.h"

#include "runtime/pq_p.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>

namespace rt {

namespace {

// SQLite names the failing constraint after "failed: "; the length and
// decimal checks that the schema adds on SQLite are named "<column>__length"
// and "<column>__decimal".
QString afterFailed(const QString& text)
{
    // 8 is the length of "failed: ", so "UNIQUE constraint failed: t.id" gives "t.id". Without the
    // marker the result is empty, and the names in the final text are then empty too.
    const int at = text.indexOf(QLatin1String("failed: "));
    return at < 0 ? QString() : text.mid(at + 8).trimmed();
}

// "t.col" or "t.a, t.b" -> table and first column.
void splitQualified(const QString& names, QString* table, QString* column)
{
    const QString first = names.section(QLatin1Char(','), 0, 0).trimmed();
    // With no dot the table stays empty and the whole name counts as the column.
    const int dot = first.indexOf(QLatin1Char('.'));
    *table = dot < 0 ? QString() : first.left(dot);
    *column = dot < 0 ? first : first.mid(dot + 1);
}

QString notNullText(const QString& column, const QString& table, const QString& native)
{
    // Error handlers find the column name after the word "column", so that part of the wording
    // must stay. The three-argument arg() fills the markers in one pass, so a "%1" inside the
    // native text is not replaced again.
    return QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does not allow nulls. (%3)")
        .arg(column, table, native);
}

DbError make(long code, const QString& text, const QString& returnData = {})
{
    DbError e;
    e.code = code;
    e.text = text;
    e.returnData = returnData;
    return e;
}

DbError translateSqlite(const QSqlError& error)
{
    const QString native = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    bool ok = false;
    const long code = error.nativeErrorCode().toLong(&ok);
    // A code that is not a number, an empty one included, leaves nothing to map; the text goes out
    // with code 0.
    if (!ok)
        return make(0, native);

    // These are extended result codes and are compared whole. The low byte alone would be the same
    // SQLITE_CONSTRAINT for all of them.
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE: {
        QString table, column;
        splitQualified(afterFailed(native), &table, &column);
        return make(DbCode::DuplicateKey,
                    QStringLiteral("Cannot insert duplicate key in table '%1'. (%2)").arg(table, native));
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
        QString table, column;
        splitQualified(afterFailed(native), &table, &column);
        return make(DbCode::NotNull, notNullText(column, table, native));
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return make(DbCode::Reference,
                    QStringLiteral("The statement conflicted with a FOREIGN KEY constraint. (%1)").arg(native));
    // The name of the check tells what was broken: "CHECK constraint failed: remark__length" is a
    // text too long for column remark. The numbers given to chopped() are the lengths of the two
    // suffixes. A check under another name counts as a plain constraint conflict.
    case SQLITE_CONSTRAINT_CHECK: {
        const QString name = afterFailed(native);
        if (name.endsWith(QLatin1String("__length")))
            return make(DbCode::Truncated, QStringLiteral("String or binary data would be truncated in column '%1'. (%2)")
                                               .arg(name.chopped(8), native));
        if (name.endsWith(QLatin1String("__decimal")))
            return make(DbCode::NumericOverflow,
                        QStringLiteral("The value does not fit the precision or scale of column '%1'. (%2)")
                            .arg(name.chopped(9), native));
        return make(DbCode::Reference,
                    QStringLiteral("The statement conflicted with a CHECK constraint. (%1)").arg(native));
    }
    default:
        break;
    }
    // The low byte is the primary code, so extended forms of busy are caught as well:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY. Other errors keep the full
    // code.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return make(DbCode::Busy, QStringLiteral("The database is busy (locked by another connection); "
                                                 "roll back and try again. (%1)")
                                      .arg(native));
    default:
        return make(code, native);
    }
}

// "ERROR:  text\nDETAIL:  more\n(23505)" -> "text DETAIL: more"
QString cleanPgText(QString text)
{
    // Anchored to the end of the text, so a bracketed group of five characters elsewhere in the
    // message stays.
    static const QRegularExpression trailingState(QStringLiteral("\\s*\\([0-9A-Z]{5}\\)\\s*$"));
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    text.remove(trailingState);
    text.remove(severity);
    // withoutDetail() relies on this: it looks for " DETAIL:" with a blank in front, and that
    // blank is the former line break.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// The DETAIL of an integrity violation repeats the values of the row
// ("Key (id)=(7) already exists.", "Failing row contains (...)"); error
// texts are shown and logged, so the values stay out of them.
QString withoutDetail(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1String(" DETAIL:"));
    return at < 0 ? text : text.left(at);
}

// A data error quotes the input it could not take ("invalid input syntax
// for type integer: \"abc\""), which is a bound value: the quote goes.
QString withoutInput(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1String(": \""));
    return at < 0 ? text : text.left(at);
}

bool pgConnectionBad(const QSqlDatabase& db)
{
    // A connection without a driver counts as bad, while a handle of another type counts as not
    // bad, since its state cannot be asked.
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return true;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return false;
    // The type name has just been checked, which the cast needs. The variant holds the PGconn
    // pointer itself, so constData() points to that pointer.
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    return conn == nullptr || PQstatus(conn) == CONNECTION_BAD;
}

DbError translatePg(const QSqlDatabase& db, const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    QString native = cleanPgText(error.databaseText());
    if (native.isEmpty())
        native = error.text().simplified();
    // Done before the branches below, because they put native into their texts. Class 22 (data
    // errors) loses both the detail and the quoted input; class 23 (integrity violations) loses
    // the detail but keeps its quoted names, which the NOT NULL branch reads.
    if (state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23")))
        native = withoutDetail(native);
    if (state.startsWith(QLatin1String("22")))
        native = withoutInput(native);

    // Comes before the single states because a dead connection may report some other state or
    // none. The text is then the system's own, and the state still goes into returnData.
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")
        || state == QLatin1String("57P02") || state == QLatin1String("57P03")
        || (error.type() == QSqlError::ConnectionError) || pgConnectionBad(db))
        return make(DbCode::NetworkError, lostConnectionText(), state);

    if (state == QLatin1String("23505"))
        return make(DbCode::DuplicateKey, QStringLiteral("Cannot insert duplicate key. (%1)").arg(native), state);
    if (state == QLatin1String("23502")) {
        // The relation is optional in the pattern; when the message does not name it, captured(2)
        // is empty and so is the table in the text.
        static const QRegularExpression re(
            QStringLiteral("column \"([^\"]+)\"(?: of relation \"([^\"]+)\")?"));
        const auto m = re.match(native);
        return make(DbCode::NotNull, notNullText(m.captured(1), m.captured(2), native), state);
    }
    if (state == QLatin1String("23503"))
        return make(DbCode::Reference,
                    QStringLiteral("The statement conflicted with a FOREIGN KEY constraint. (%1)").arg(native), state);
    if (state == QLatin1String("23514"))
        return make(DbCode::Reference,
                    QStringLiteral("The statement conflicted with a CHECK constraint. (%1)").arg(native), state);
    if (state == QLatin1String("22001"))
        return make(DbCode::Truncated, QStringLiteral("String or binary data would be truncated. (%1)").arg(native),
                    state);
    if (state == QLatin1String("22003"))
        return make(DbCode::NumericOverflow,
                    QStringLiteral("The value does not fit the precision or scale of its column. (%1)").arg(native),
                    state);
    if (state == QLatin1String("40P01") || state == QLatin1String("40001") || state == QLatin1String("55P03"))
        return make(DbCode::Busy,
                    QStringLiteral("Deadlock or lock conflict with another connection; roll back and try again. (%1)")
                        .arg(native),
                    state);
    // The statement time-out needs no branch of its own: "57014" is all digits, so pgStateCode()
    // gives 57014, which is DbCode::TimedOut and is recognised by isBusyCode().
    return make(state.isEmpty() ? 0 : pgStateCode(state), native, state);
}

}  // namespace

bool isBusyCode(long sqlDbCode) { return sqlDbCode == DbCode::Busy || sqlDbCode == DbCode::TimedOut; }

QString blankKeyText(const QString& column, const QString& table)
{
    return QStringLiteral("Cannot insert a blank key into column '%1', table '%2'; a key column does not allow "
                          "nulls or blanks.")
        .arg(column, table);
}

QString lostConnectionText() { return QStringLiteral("与数据库服务器的连接已断开。"); }

Backend backendOf(const QSqlDatabase& db)
{
    // A driver name other than these two gives None, and translateError() then passes the text on
    // with code 0.
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return Backend::SQLite;
    if (driver == QLatin1String("QPSQL"))
        return Backend::PostgreSQL;
    return Backend::None;
}

long pgStateCode(const QString& sqlState)
{
    bool ok = false;
    // Decimal must be tried first, because "22012" is a valid base-36 number too. Five base-36
    // digits stay below 36^5 = 60466176, so a SQLSTATE fits even a 32-bit long.
    const long decimal = sqlState.toLong(&ok, 10);
    if (ok)
        return decimal;
    const long base36 = sqlState.toLong(&ok, 36);
    return ok ? base36 : 0;
}

DbError translateError(const QSqlDatabase& db, const QSqlError& error)
{
    switch (backendOf(db)) {
    case Backend::SQLite:
        return translateSqlite(error);
    case Backend::PostgreSQL:
        return translatePg(db, error);
    case Backend::None:
        break;
    }
    return make(0, error.text());
}

// The code is ConnectFailed whatever the state, so connectionLost() is true for the result; the
// SQLSTATE in returnData tells the cases apart.
DbError connectError(const QSqlError& error)
{
    QString native = cleanPgText(error.databaseText());
    if (native.isEmpty())
        native = error.text().simplified();
    return make(DbCode::ConnectFailed, QStringLiteral("连接数据库失败。数据库的答复：%1").arg(native),
                error.nativeErrorCode());
}

}  // namespace rt
