// Raw reads of a report object's select on the database's own C API: the
// baselines of the report benchmarks (bench/profit.cpp,
// bench/sale_history.cpp, bench/sales_charts.cpp, bench/stock_lists.cpp).
//
// objectSql(name, sums, list): the object's select (its table.select) with a
// `?` for each place of an argument (`:name`); the places of the list
// argument list.name stand as list.marks `?`, for its values bound one by
// one. argumentOf gives the argument (its index in the object's argument
// list, -1 when it names none) each `?` takes, types the column types in
// select order and sums the column numbers (0-based) of the columns named
// in sums. An empty select when the object is not registered.
//
// inPlaceOrder(q, byArgument): the values for q's `?` in order, taken from
// one value per argument (in the object's argument order); an argument
// named by no `?` is left out.
//
// RawTable: what a read kept: every non-null value in its column's typed
// vector (integers for Long and Integer columns, exact decimals for Decimal
// columns, UTF-8 text as QString for the rest), the exact sums of the
// columns q.sums names (in that order) and the rows read.
//
// rawSelect(tr, q, args, out): out made anew, then q.select run on tr's
// native connection with args bound as text to the `?` in order
// (benchkit::readRows), every
// value read as the text the driver gives and kept in out, then the sums
// added up. False when the statement cannot be prepared (SQLite) or run
// (PostgreSQL); SQLite's rows end at a failed step. The statement's
// transaction is the caller's to end (rawExec "ROLLBACK"), as is tr's own.
//
// stampText(t): a date-time as the driver layer binds it, "yyyy-MM-dd
// HH:mm:ss" with ".zzz" only when it has milliseconds.
//
// planOf(tr, q, args): the plan the database makes of q.select with args
// bound as text, one line per step (PostgreSQL: EXPLAIN, SQLite: EXPLAIN
// QUERY PLAN, each step's detail); "(no plan)" when it does not prepare.
// The transaction is the caller's to end.
#pragma once

#include "bench/benchkit.h"
#include "runtime/decimal.h"
#include "runtime/dw/definition.h"
#include "runtime/dw/objectregistry.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <string_view>
#include <vector>

namespace rawselect {

struct ObjectSql {
    QByteArray select;
    std::vector<int> argumentOf;  // per `?`
    std::vector<rt::Type> types;
    std::vector<int> sums;
};

struct ListArgument {
    QString name;
    int marks = 1;
};

inline ObjectSql objectSql(const QString& name, const QStringList& sums = {}, const ListArgument& list = {})
{
    ObjectSql out;
    const auto def = rt::dw::findObject(name);
    if (!def)
        return out;
    const QString select = def->dw.value(QStringLiteral("table.select"));
    static const QRegularExpression argument(QStringLiteral(":([a-z_0-9]+)"));
    QString text;
    qsizetype from = 0;
    for (auto it = argument.globalMatch(select); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        text += QStringView(select).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QString arg = m.captured(1);
        int index = -1;
        for (size_t a = 0; a < def->arguments.size(); ++a)
            if (def->arguments[a].name == arg)
                index = int(a);
        const int marks = !list.name.isEmpty() && arg == list.name ? list.marks : 1;
        for (int k = 0; k < marks; ++k) {
            text += k ? QStringLiteral(", ?") : QStringLiteral("?");
            out.argumentOf.push_back(index);
        }
    }
    text += QStringView(select).mid(from);
    out.select = text.toUtf8();
    int c = 0;
    for (const auto& col : def->columns) {
        out.types.push_back(col.type.valueType);
        if (sums.contains(col.name))
            out.sums.push_back(c);
        ++c;
    }
    return out;
}

inline std::vector<QByteArray> inPlaceOrder(const ObjectSql& q, const std::vector<QByteArray>& byArgument)
{
    std::vector<QByteArray> out;
    for (int a : q.argumentOf)
        if (a >= 0 && size_t(a) < byArgument.size())
            out.push_back(byArgument[size_t(a)]);
    return out;
}

struct RawTable {
    std::vector<std::vector<qint64>> integers;
    std::vector<std::vector<QString>> texts;
    std::vector<std::vector<rt::Decimal>> decimals;
    std::vector<rt::Decimal> sums;
    long rows = 0;
};

inline bool rawSelect(const rt::Transaction& tr, const ObjectSql& q, const std::vector<QByteArray>& args, RawTable& out)
{
    const size_t n = q.types.size();
    out = RawTable{};
    out.integers.resize(n);
    out.texts.resize(n);
    out.decimals.resize(n);
    out.sums.assign(q.sums.size(), rt::Decimal());
    auto take = [&](size_t c, const char* p, int len, bool null) {
        if (null)
            return;
        switch (q.types[c]) {
        case rt::Type::Long:
        case rt::Type::Integer: out.integers[c].push_back(benchkit::textInteger(p, len)); break;
        case rt::Type::Decimal: out.decimals[c].push_back(*rt::Decimal::parse(std::string_view(p, size_t(len)))); break;
        default: out.texts[c].push_back(QString::fromUtf8(p, len));
        }
    };
    const long rows = benchkit::readRows(
        tr, q.select, args,
        [&](sqlite3_stmt* stmt) {
            for (size_t c = 0; c < n; ++c)
                take(c, reinterpret_cast<const char*>(sqlite3_column_text(stmt, int(c))),
                     sqlite3_column_bytes(stmt, int(c)), sqlite3_column_type(stmt, int(c)) == SQLITE_NULL);
        },
        [&](PGresult* res, int r) {
            for (size_t c = 0; c < n; ++c)
                take(c, PQgetvalue(res, r, int(c)), PQgetlength(res, r, int(c)), PQgetisnull(res, r, int(c)));
        });
    if (rows < 0)
        return false;
    out.rows = rows;
    for (size_t s = 0; s < q.sums.size(); ++s)
        for (const rt::Decimal& d : out.decimals[size_t(q.sums[s])])
            out.sums[s] = out.sums[s] + d;
    return true;
}

inline QByteArray stampText(const QDateTime& t)
{
    return t
        .toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toUtf8();
}

inline QStringList planOf(const rt::Transaction& tr, const ObjectSql& q, const std::vector<QByteArray>& args)
{
    QStringList lines;
    const bool pg = tr.backend() == rt::Backend::PostgreSQL;
    const QByteArray text = (pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + q.select;
    if (!pg) {
        sqlite3_stmt* stmt = benchkit::liteSelect(tr, text, args);
        if (!stmt)
            return {QStringLiteral("(no plan)")};
        while (sqlite3_step(stmt) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
        sqlite3_finalize(stmt);
        return lines;
    }
    if (PGresult* res = benchkit::pgSelect(tr, text, args)) {
        for (int r = 0; r < PQntuples(res); ++r)
            lines << QString::fromUtf8(PQgetvalue(res, r, 0));
        PQclear(res);
    }
    return lines.isEmpty() ? QStringList{QStringLiteral("(no plan)")} : lines;
}

}  // namespace rawselect
