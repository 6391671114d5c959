// Retrieve and update of a DataStore through the runtime Transaction.
//
// Every value reaches the database as a bound parameter: retrieval
// arguments replace the ":name" references of the SELECT, update statements
// are generated with "?" for every value. Table and column names come from
// the DataWindow object and are checked to be plain identifiers.
#include "runtime/dberror.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/datastore_p.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <span>
#include <string>

namespace rt::dw {

using namespace internal;

namespace {

bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)*$"));
    return re.match(name).hasMatch();
}

// The column name of a "table.column" db name.
QString columnOf(const QString& dbName)
{
    const int dot = dbName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? dbName : dbName.mid(dot + 1);
}

long eventResult(const std::optional<Value>& v) { return v && !v->isNull() ? long(v->toLong()) : 0; }

// The code the database gives for a value its column cannot hold.
long fitCode(DataStore::Fit fit)
{
    switch (fit) {
    case DataStore::Fit::TooLarge: return DbCode::NumericOverflow;
    case DataStore::Fit::TooLong: return DbCode::Truncated;
    default: return DbCode::BadText;
    }
}

}  // namespace

struct SqlEngine;

// Retrieved rows straight from the driver into the primary buffer's typed
// slots; the common column types without a Value in between.
struct RetrieveReader : Transaction::RowReader {
    explicit RetrieveReader(SqlEngine& e);
    bool columns(const sql::ResultRow& shape) override;
    bool row(const sql::ResultRow& r) override;
    void store(Row& row, int c, const sql::Field& f, Backend backend) const;

    SqlEngine& engine;
    DataStore& ds;
    const int ncols;
    const bool rowEvent;
    int columnsGiven = -1;   // set when the SELECT gives too few columns
};

struct SqlEngine {
    SqlEngine(DataStore& d, Transaction* t) : ds(d), tr(t) {}

    DataStore& ds;
    Transaction* tr;
    bool previewHandled = ds.eventTarget()->hasEvent(QStringLiteral("sqlpreview"));
    // Update settings read once per update: key and updatable flags, the
    // digits of decimal columns, where mode.
    std::vector<char> isKey, isUpd;
    std::vector<int> wholeDigits;  // per column: DataStore::wholeDigits(), -1 not decimal
    std::vector<int> textWidths;   // per column: DataStore::textWidth(), 0 none
    int whereMode = 0;
    SqlKinds kinds;   // the statement kinds this update sends

    // Per column: the last current text bound and its parameter.
    struct LastText {
        QString text;
        sql::Parameter param;
        bool made = false;
    };
    std::vector<LastText> lastTexts;

    void readUpdateSettings()
    {
        lastTexts.assign(ds.def_->columns.size(), LastText());
        isKey.clear();
        isUpd.clear();
        wholeDigits.clear();
        textWidths.clear();
        for (const Column& c : ds.def_->columns) {
            isKey.push_back(c.isKey());
            isUpd.push_back(c.isUpdatable());
        }
        for (int col = 1; col <= ds.columnCount(); ++col) {
            wholeDigits.push_back(ds.wholeDigits(col));
            textWidths.push_back(ds.textWidth(col));
        }
        whereMode = ds.def_->dw.value(QStringLiteral("table.updatewhere"), QStringLiteral("0")).toInt();
    }

    std::optional<Value> raise(const char* event, const Args& args)
    {
        return ds.eventTarget()->triggerEvent(QString::fromLatin1(event), args);
    }
    std::optional<Value> raise(const QString& event, const Args& args)
    {
        return ds.eventTarget()->triggerEvent(event, args);
    }

    // sqlpreview: 0 go on, 1 stop, 2 skip.
    long preview(SqlRequest request, SqlType type, const QString& sql, Buffer buffer, long row)
    {
        if (!previewHandled)
            return 0;
        static const QString event = QStringLiteral("sqlpreview");   // raised per statement: made once
        return eventResult(raise(event, {Value(int(request)), Value(int(type)), Value(sql),
                                                Value(int(buffer)), Value(qint64(row))}));
    }

    void dbError(long code, const QString& text, const QString& sql, Buffer buffer, long row)
    {
        ds.lastError_ = text;
        raise("dberror", {Value(qint64(code)), Value(text), Value(sql), Value(int(buffer)), Value(qint64(row))});
    }

    // Replaces ":name" references (outside quotes and comments) with "?"
    // placeholders and collects the values; a list argument gives one "?"
    // per element. False with *error on an unknown name.
    bool bindSelect(const QString& select, const std::vector<Args>& argValues, QString* sql, Args* values,
                    QString* error) const
    {
        const Definition& def = *ds.def_;
        sql->clear();
        sql->reserve(select.size() + 16);   // grows a character at a time below
        values->clear();
        const QString& s = select;
        for (qsizetype i = 0; i < s.size();) {
            const QChar ch = s[i];
            if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                const qsizetype start = i++;
                while (i < s.size()) {
                    if (s[i] == ch) {
                        if (i + 1 < s.size() && s[i + 1] == ch) {
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    ++i;
                }
                *sql += s.mid(start, i - start);
                continue;
            }
            if (ch == QLatin1Char('-') && i + 1 < s.size() && s[i + 1] == QLatin1Char('-')) {
                const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
                const qsizetype stop = end < 0 ? s.size() : end;
                *sql += s.mid(i, stop - i);
                i = stop;
                continue;
            }
            if (ch == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
                const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
                const qsizetype stop = end < 0 ? s.size() : end + 2;
                *sql += s.mid(i, stop - i);
                i = stop;
                continue;
            }
            if (ch == QLatin1Char(':') && i + 1 < s.size() && s[i + 1] == QLatin1Char(':')) {
                *sql += QStringLiteral("::");   // a PostgreSQL cast
                i += 2;
                continue;
            }
            if (ch == QLatin1Char(':') && i + 1 < s.size() && (s[i + 1].isLetter() || s[i + 1] == QLatin1Char('_'))) {
                qsizetype j = i + 1;
                while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                    ++j;
                const QString name = s.mid(i + 1, j - i - 1);
                int index = -1;
                for (size_t a = 0; a < def.arguments.size(); ++a)
                    if (def.arguments[a].name.compare(name, Qt::CaseInsensitive) == 0)
                        index = int(a);
                if (index < 0) {
                    *error = QStringLiteral("the SELECT refers to \":%1\", which is no retrieval argument").arg(name);
                    return false;
                }
                const Argument& arg = def.arguments[size_t(index)];
                const Args given = size_t(index) < argValues.size() ? argValues[size_t(index)] : Args{};
                if (arg.isList) {
                    QStringList marks;
                    for (const Value& v : given) {
                        marks << QStringLiteral("?");
                        values->push_back(v.isNull() ? v : v.convert(arg.valueType));
                    }
                    if (marks.isEmpty()) {   // an empty list matches nothing
                        marks << QStringLiteral("?");
                        values->push_back(Value::null(arg.valueType));
                    }
                    *sql += marks.join(QStringLiteral(", "));
                } else {
                    const Value v = given.empty() ? Value::null(arg.valueType) : given.front();
                    values->push_back(v.isNull() ? Value::null(arg.valueType) : v.convert(arg.valueType));
                    *sql += QLatin1Char('?');
                }
                i = j;
                continue;
            }
            *sql += ch;
            ++i;
        }
        return true;
    }

    long retrieve(const std::vector<Args>& args)
    {
        if (!ds.def_)
            return ds.fail(QStringLiteral("no DataWindow object"));
        if (!tr || !tr->isConnected())
            return ds.fail(QStringLiteral("no connected transaction"));
        if (!ds.def_->hasSql())
            return ds.fail(QStringLiteral("the DataWindow object has no SELECT"));
        const long start = eventResult(raise("retrievestart", {}));
        if (start == 1)
            return 0;
        QString sql, error;
        Args values;
        if (!bindSelect(ds.def_->dw.value(QStringLiteral("table.select")), args, &sql, &values, &error))
            return ds.fail(error);
        if (start != 2) {
            ds.store_->primary.clear();
            ds.store_->filter.clear();
            ds.store_->deleted.clear();
            ds.currentRow_ = 0;
            ds.touch();
        }
        const long pv = preview(SqlRequest::Retrieve, SqlType::Select, sql, Buffer::Primary, 0);
        if (pv == 1)
            return ds.fail(QStringLiteral("retrieve stopped by sqlpreview"));
        if (pv == 2)
            return ds.rowCount();

        RetrieveReader reader(*this);
        if (tr->readRows(sql, values, reader) != 0) {
            dbError(tr->sqlDbCode(), tr->sqlErrText(), sql, Buffer::Primary, 0);
            return -1;
        }
        if (reader.columnsGiven >= 0)
            return ds.fail(QStringLiteral("the SELECT gives %1 columns, the DataWindow object has %2")
                               .arg(reader.columnsGiven)
                               .arg(ds.columnCount()));
        ds.touch();
        if (!ds.filterText_.isEmpty())
            ds.filter();
        if (!ds.sortText_.isEmpty())
            ds.sort();
        ds.currentRow_ = ds.rowCount() > 0 ? 1 : 0;
        ds.retrieveEmptyChildren();
        raise("retrieveend", {Value(qint64(ds.rowCount()))});
        return ds.rowCount();
    }

    // Update -------------------------------------------------------------------

    // A generated statement: its text and where each of its parameters comes
    // from (a column's current or original value), made once per pattern.
    struct Statement {
        struct Bind {
            int col;
            bool original;
        };
        QString sql;
        QString insertHead, insertRow;   // INSERT: "INSERT INTO t (c, ...) VALUES " and "(?, ...)"
        SqlType type = SqlType::Update;
        bool checksOriginals = false;   // WHERE holds original values: no row touched is -3
        std::vector<Bind> binds;
    };

    // A statement to send for a row, with the row's values bound when it was
    // planned (event handlers run before it is sent).
    struct Plan {
        const Statement* st = nullptr;
        std::vector<sql::Parameter> params;   // kept from row to row
        int unbindable = 0;                   // the 1-based parameter that cannot be bound, 0 none
        QString why;
        int unfit = 0;                        // the 1-based column whose value does not fit it, 0 none
        DataStore::Fit fit = DataStore::Fit::Fits;   // why
        int blankKey = 0;                     // the 1-based key column to be written blank, 0 none
        bool held = false;                    // its kind is held back: neither bound, previewed nor sent
    };

    QString table() const { return ds.def_->dw.value(QStringLiteral("table.updatetable")).trimmed(); }
    QString blankKeyText(int col) const
    {
        return rt::blankKeyText(columnOf(ds.def_->columns[size_t(col - 1)].dbName()), table());
    }

    // Statements are described by a pattern, one letter per column for the
    // column list (INSERT) or SET (UPDATE) and one for the WHERE. The rows
    // of one update mostly share a pattern, so the last one is tried first.
    std::map<std::string, Statement> statements;
    std::string pattern, lastPattern;   // refilled for each statement: no allocation per row
    const Statement* lastStatement = nullptr;
    Backend backend = Backend::None;

    void startPattern(char type)
    {
        pattern.assign(1 + 2 * ds.def_->columns.size(), '.');
        pattern[0] = type;
    }

    const Statement* statementForPattern()
    {
        if (lastStatement && pattern == lastPattern)
            return lastStatement;
        auto it = statements.find(pattern);
        if (it == statements.end())
            it = statements.emplace(pattern, buildStatement()).first;
        lastPattern = pattern;
        lastStatement = &it->second;
        return lastStatement;
    }

    Statement buildStatement() const
    {
        const auto& cols = ds.def_->columns;
        const int n = int(cols.size());
        Statement st;
        std::vector<Statement::Bind> whereBinds;
        QStringList list, marks, where;
        for (int i = 0; i < n; ++i) {
            const QString name = columnOf(cols[size_t(i)].dbName());
            if (pattern[size_t(1 + i)] == 'v') {
                list << name;
                marks << QStringLiteral("?");
                st.binds.push_back({i, false});
            } else if (pattern[size_t(1 + i)] == 's') {
                list << name + QStringLiteral(" = ?");
                st.binds.push_back({i, false});
            }
            if (pattern[size_t(1 + n + i)] == '=') {
                where << name + QStringLiteral(" = ?");
                whereBinds.push_back({i, true});
            } else if (pattern[size_t(1 + n + i)] == 'n') {
                where << name + QStringLiteral(" IS NULL");
            }
        }
        st.binds.insert(st.binds.end(), whereBinds.begin(), whereBinds.end());
        const QString w = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        switch (pattern[0]) {
        case 'I':
            st.insertHead = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table(), list.join(QStringLiteral(", ")));
            st.insertRow = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            st.sql = st.insertHead + st.insertRow;
            st.type = SqlType::Insert;
            break;
        case 'U':
            st.sql = QStringLiteral("UPDATE %1 SET %2").arg(table(), list.join(QStringLiteral(", "))) + w;
            st.type = SqlType::Update;
            st.checksOriginals = true;
            break;
        default:
            st.sql = QStringLiteral("DELETE FROM ") + table() + w;
            st.type = SqlType::Delete;
            st.checksOriginals = true;
            break;
        }
        return st;
    }

    // The WHERE of the pattern for a row by the where-clause mode; false when
    // it holds no key column.
    bool wherePattern(const Row& r)
    {
        const int n = int(ds.def_->columns.size());
        bool anyKey = false;
        for (int i = 0; i < n; ++i) {
            const bool key = isKey[size_t(i)];
            const bool upd = isUpd[size_t(i)];
            const bool use = key || (whereMode == 1 && upd) || (whereMode == 2 && upd && r.isModified(i));
            if (!use)
                continue;
            anyKey = anyKey || key;
            pattern[size_t(1 + n + i)] = r.originalIsNull(i) ? 'n' : '=';
        }
        return anyKey;
    }

    // The statement of the pattern and the row's values for it, in `p`.
    void plan(const Row& r, Plan& p)
    {
        const SqlType type = pattern[0] == 'I' ? SqlType::Insert : pattern[0] == 'U' ? SqlType::Update : SqlType::Delete;
        p.held = !kinds.has(type);
        if (p.held)
            return;
        p.st = statementForPattern();
        p.params.resize(p.st->binds.size());
        p.unbindable = 0;
        p.unfit = 0;
        p.blankKey = 0;
        for (size_t k = 0; k < p.st->binds.size(); ++k) {
            const Statement::Bind b = p.st->binds[k];
            const ColumnType& t = ds.types_[size_t(b.col)];
            // A key written as nothing but blanks is a missing key.
            if (!b.original && isKey[size_t(b.col)] && t.valueType == Type::String && !r.isNull(b.col)
                && r.get(b.col, t).toString().trimmed().isEmpty()) {
                p.blankKey = b.col + 1;
                break;
            }
            // Values read from the database fit: only the current ones are
            // measured, a text before it is bound (a NUL cannot be).
            const bool measured = !b.original && !r.isNull(b.col);
            QString text;
            if (measured && t.valueType == Type::String) {
                text = r.get(b.col, t).toString();
                // The same text as the column's last row bound (a value
                // every row of a range copies): measured and made already.
                LastText& last = lastTexts[size_t(b.col)];
                if (last.made && text == last.text) {
                    p.params[k] = last.param;
                    continue;
                }
                p.fit = textFit(text, textWidths[size_t(b.col)]);
                if (p.fit != DataStore::Fit::Fits) {
                    p.unfit = b.col + 1;
                    break;
                }
            }
            if (!r.parameter(b.col, b.original, t, backend, &p.params[k], &p.why)) {
                p.unbindable = int(k) + 1;
                break;
            }
            if (measured && t.valueType == Type::String) {
                LastText& last = lastTexts[size_t(b.col)];
                last.text = std::move(text);
                last.param = p.params[k];
                last.made = true;
            }
            const int whole = wholeDigits[size_t(b.col)];
            if (whole >= 0 && measured && !decimalFits(r.get(b.col, t), t.scale, whole)) {
                p.unfit = b.col + 1;
                p.fit = DataStore::Fit::TooLarge;
                break;
            }
        }
    }

    // INSERT of the updatable columns that are not null.
    bool insertPlan(const Row& r, Plan& p)
    {
        const auto& cols = ds.def_->columns;
        startPattern('I');
        bool any = false;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (!isUpd[i] || r.isNull(int(i)))
                continue;
            pattern[1 + i] = 'v';
            any = true;
        }
        if (!any)
            return false;
        plan(r, p);
        return true;
    }

    // DELETE by the where-clause mode; false when there is no key column.
    bool deletePlan(const Row& r, Plan& p)
    {
        startPattern('D');
        if (!wherePattern(r))
            return false;
        plan(r, p);
        return true;
    }

    // UPDATE of the changed updatable columns (every updatable one when the
    // row was marked DataModified! without a changed column). 0 planned,
    // 1 nothing updatable changed, -1 no key column.
    int updatePlan(const Row& r, Plan& p)
    {
        const auto& cols = ds.def_->columns;
        const bool anyModified = r.anyModified();
        startPattern('U');
        bool any = false;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (!isUpd[i] || (anyModified && !r.isModified(int(i))))
                continue;
            pattern[1 + i] = 's';
            any = true;
        }
        if (!any)
            return 1;
        if (!wherePattern(r))
            return -1;
        plan(r, p);
        return 0;
    }

    bool keyChanged(const Row& r) const
    {
        const auto& cols = ds.def_->columns;
        for (size_t i = 0; i < cols.size(); ++i)
            if (isKey[i] && r.isModified(int(i)) && r.differsFromOriginal(int(i), ds.types_[i]))
                return true;
        return false;
    }

    // Runs one statement: 1 sent, 2 skipped, -1 failed or stopped, -3 a
    // checked row was not found.
    int send(const Plan& p, Buffer buffer, long row)
    {
        if (p.held)
            return 2;
        const Statement& st = *p.st;
        const long pv = preview(SqlRequest::Update, st.type, st.sql, buffer, row);
        if (pv == 1) {
            ds.lastError_ = QStringLiteral("update stopped by sqlpreview");
            return -1;
        }
        if (pv == 2)
            return 2;
        const long rc = p.blankKey     ? tr->reportFailure(DbCode::NotNull, blankKeyText(p.blankKey))
                        : p.unfit      ? tr->reportFailure(fitCode(p.fit), ds.fitText(p.unfit, p.fit))
                        : p.unbindable ? tr->reportFailure(0, sql::unbindableText(p.unbindable, p.why))
                                       : tr->executeBound(st.sql, p.params);
        if (rc != 0) {
            dbError(tr->sqlDbCode(), tr->sqlErrText(), st.sql, buffer, row);
            return -1;
        }
        if (st.checksOriginals && tr->sqlNRows() == 0) {
            dbError(-3, QStringLiteral("Row changed between retrieve and update."), st.sql, buffer, row);
            return -3;
        }
        return 1;
    }

    // Inserts gathered for one statement of several rows
    // (DataStore::setInsertBatch): the statement of each, their values in
    // row order, and the rows.
    struct Batch {
        const Statement* st = nullptr;
        std::vector<sql::Parameter> params;
        std::vector<std::pair<Buffer, size_t>> rows;
    };
    Batch batch;
    long batchInserted = 0;
    std::vector<std::pair<Buffer, size_t>> batchSent;

    // Whether the row's one statement may wait in the batch: an INSERT that
    // will be sent (nothing in it refused before it goes).
    bool batchable(const Plan& p, int planCount) const
    {
        return ds.insertBatch_ > 1 && planCount == 1 && !p.held && p.st->type == SqlType::Insert && !p.blankKey
               && !p.unfit && !p.unbindable;
    }

    // Sends the gathered rows: 0, or -1 with dberror raised for the first.
    int flush()
    {
        if (batch.rows.empty())
            return 0;
        const Statement& st = *batch.st;
        const size_t n = batch.rows.size();
        QString sql = st.sql;
        if (n > 1) {
            sql = st.insertHead;
            sql.reserve(st.insertHead.size() + qsizetype(n) * (st.insertRow.size() + 2));
            for (size_t k = 0; k < n; ++k) {
                if (k > 0)
                    sql += QStringLiteral(", ");
                sql += st.insertRow;
            }
        }
        const std::pair<Buffer, size_t> first = batch.rows.front();
        const long rc = tr->executeBound(sql, batch.params);
        if (rc != 0) {
            dbError(tr->sqlDbCode(), tr->sqlErrText(), sql, first.first, long(first.second) + 1);
            return -1;
        }
        batchInserted += long(n);
        batchSent.insert(batchSent.end(), batch.rows.begin(), batch.rows.end());
        batch.rows.clear();
        batch.params.clear();
        batch.st = nullptr;
        return 0;
    }

    // The row's INSERT previewed and gathered (sent once the batch is full):
    // 1 gathered, 2 skipped, -1 failed or stopped.
    int gather(const Plan& p, Buffer buffer, size_t i)
    {
        const Statement& st = *p.st;
        const long pv = preview(SqlRequest::Update, st.type, st.sql, buffer, long(i) + 1);
        if (pv == 1) {
            if (flush() < 0)
                return -1;
            ds.lastError_ = QStringLiteral("update stopped by sqlpreview");
            return -1;
        }
        if (pv == 2)
            return 2;
        if (batch.st && batch.st != &st && flush() < 0)
            return -1;
        batch.st = &st;
        batch.params.insert(batch.params.end(), p.params.begin(), p.params.end());
        batch.rows.emplace_back(buffer, i);
        // As many rows as the connection binds values for in one statement.
        const size_t values = size_t(std::max(tr->mostParameters(), 1));
        const size_t most = std::max<size_t>(1, values / std::max<size_t>(1, p.params.size()));
        if (batch.rows.size() >= std::min(size_t(ds.insertBatch_), most) && flush() < 0)
            return -1;
        return 1;
    }

    int update(bool resetFlag, SqlKinds sent)
    {
        if (!ds.def_)
            return ds.fail(QStringLiteral("no DataWindow object"));
        if (ds.modifiedCount() == 0 && ds.deletedCount() == 0)
            return 1;
        if (!tr || !tr->isConnected())
            return ds.fail(QStringLiteral("no connected transaction"));
        const QString t = table();
        if (t.isEmpty())
            return ds.fail(QStringLiteral("the DataWindow object has no update table"));
        if (!isIdentifier(t))
            return ds.fail(QStringLiteral("\"%1\" is not a table name").arg(t));
        for (const Column& c : ds.def_->columns)
            if ((c.isUpdatable() || c.isKey()) && !isIdentifier(c.dbName()))
                return ds.fail(QStringLiteral("\"%1\" is not a column name").arg(c.dbName()));
        readUpdateSettings();
        kinds = sent;
        if (eventResult(raise("updatestart", {})) == 1)
            return ds.fail(QStringLiteral("update cancelled by updatestart"));

        const bool keyInPlace = isTrueText(ds.def_->dw.value(QStringLiteral("table.updatekeyinplace")));
        long inserted = 0, updated = 0, deleted = 0;
        std::vector<size_t> sentDeletes;
        std::vector<std::pair<Buffer, size_t>> sentRows;
        backend = tr->backend();
        Plan plans[2];   // at most a delete and an insert for a row; their buffers kept from row to row
        const QString noKey = QStringLiteral("the DataWindow object has no key columns");

        // Deletes first.
        auto& del = ds.store_->deleted;
        for (size_t i = 0; i < del.size(); ++i) {
            const Row& r = del[i];
            if (r.status == RowStatus::New || r.status == RowStatus::NewModified) {
                sentDeletes.push_back(i);   // never in the database: nothing to send
                continue;
            }
            if (!deletePlan(r, plans[0]))
                return ds.fail(noKey);
            const int rc = send(plans[0], Buffer::Delete, long(i) + 1);
            if (rc < 0)
                return rc;
            if (rc == 1) {
                sentDeletes.push_back(i);
                ++deleted;
            }
        }
        // Then inserts and updates, primary buffer first, then filtered rows.
        for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
            auto& buf = ds.buffer(b);
            for (size_t i = 0; i < buf.size(); ++i) {
                const Row& r = buf[i];
                int planCount = 0;
                if (r.status == RowStatus::NewModified && !kinds.inserts) {
                    continue;   // its insert is held back: nothing to plan
                } else if (r.status == RowStatus::NewModified) {
                    if (insertPlan(r, plans[0]))
                        planCount = 1;
                } else if (r.status == RowStatus::DataModified) {
                    // The inserts gathered before go first, as they come first.
                    if (flush() < 0)
                        return -1;
                    if (!keyInPlace && keyChanged(r)) {
                        if (!deletePlan(r, plans[0]))
                            return ds.fail(noKey);
                        planCount = insertPlan(r, plans[1]) ? 2 : 1;
                    } else {
                        const int rc = updatePlan(r, plans[0]);   // 1: nothing updatable changed, nothing to send
                        if (rc < 0)
                            return ds.fail(noKey);
                        planCount = rc == 0 ? 1 : 0;
                    }
                } else {
                    continue;
                }
                if (batchable(plans[0], planCount)) {
                    const int rc = gather(plans[0], b, i);
                    if (rc < 0)
                        return rc;
                    continue;   // counted and marked sent with its batch
                }
                if (flush() < 0)
                    return -1;
                // The next row to send is read into the cache while this one is sent.
                for (size_t j = i + 1; j < buf.size(); ++j) {
                    if (buf[j].status == RowStatus::DataModified || buf[j].status == RowStatus::NewModified) {
                        buf[j].prefetch();
                        break;
                    }
                }
                bool skipped = false;
                for (const Plan& p : std::span(plans, size_t(planCount))) {
                    const int rc = send(p, b, long(i) + 1);
                    if (rc < 0)
                        return rc;
                    if (rc == 2) {
                        skipped = true;
                        continue;
                    }
                    if (p.st->type == SqlType::Insert)
                        ++inserted;
                    else if (p.st->type == SqlType::Update)
                        ++updated;
                }
                if (!skipped)
                    sentRows.emplace_back(b, i);
            }
            if (flush() < 0)
                return -1;
        }
        inserted += batchInserted;
        sentRows.insert(sentRows.end(), batchSent.begin(), batchSent.end());
        if (resetFlag) {
            for (const auto& [b, i] : sentRows) {
                Row& r = ds.buffer(b)[i];
                r.status = RowStatus::NotModified;
                r.clearModified();
                r.clearOriginals();
            }
            for (auto it = sentDeletes.rbegin(); it != sentDeletes.rend(); ++it)
                del.erase(del.begin() + long(*it));
            ds.touch();
        }
        raise("updateend", {Value(qint64(inserted)), Value(qint64(updated)), Value(qint64(deleted))});
        return 1;
    }
};

RetrieveReader::RetrieveReader(SqlEngine& e)
    : engine(e), ds(e.ds), ncols(ds.columnCount()),
      rowEvent(ds.eventTarget()->hasEvent(QStringLiteral("retrieverow")))
{
}

bool RetrieveReader::columns(const sql::ResultRow& shape)
{
    if (shape.columnCount() >= ncols)
        return true;
    columnsGiven = shape.columnCount();
    return false;
}

bool RetrieveReader::row(const sql::ResultRow& r)
{
    Row row(ncols);
    for (int c = 0; c < ncols; ++c) {
        const sql::Field f = r.field(c);
        if (f.kind != sql::Field::Null)
            store(row, c, f, r.backend());
    }
    auto& prim = ds.store_->primary;
    prim.push_back(std::move(row));
    if (rowEvent) {
        ds.touch();
        if (eventResult(engine.raise("retrieverow", {Value(qint64(prim.size()))})) == 1)
            return false;
    }
    return true;
}

void RetrieveReader::store(Row& row, int c, const sql::Field& f, Backend backend) const
{
    const ColumnType& t = ds.types_[size_t(c)];
    const bool text = f.kind == sql::Field::Text;
    switch (t.valueType) {
    case Type::String:
        if (text || f.kind == sql::Field::Bytes) {
            row.setText(c, f.data, f.size);
            return;
        }
        break;
    case Type::Long:
    case Type::ULong: {
        qint64 n = f.integer;
        if (f.kind != sql::Field::Integer) {
            const char* end = f.data + f.size;
            if (!text || std::from_chars(f.data, end, n).ptr != end)
                break;
        }
        // As the column's Value keeps it: 32 bits.
        row.setNumber(c, t.valueType == Type::Long ? quint64(qint64(qint32(n))) : quint64(qint64(quint32(n))));
        return;
    }
    case Type::Decimal: {
        std::optional<Decimal> d;
        if (f.kind == sql::Field::Integer)
            d = Decimal(static_cast<long long>(f.integer));
        else if (f.kind == sql::Field::Real)
            d = sql::decimalOfReal(f.real);
        else if (text)
            d = Decimal::parse(f.text());
        if (d && t.scale >= 0 && d->scale() != t.scale)
            d = withScale(*d, t.scale);
        if (!d)
            break;
        row.setDecimal(c, *d);
        return;
    }
    case Type::Date: {
        qint64 day = 0;
        if (text && sql::readDate(f.text().substr(0, 10), &day)) {
            row.setNumber(c, quint64(day));
            return;
        }
        break;
    }
    case Type::DateTime: {
        qint64 day = 0;
        int ms = 0;
        if (text && sql::readDateTime(f.text(), &day, &ms)) {
            row.setNumber(c, slot::dateTime(day, ms));
            return;
        }
        break;
    }
    case Type::Double:
        if (f.kind == sql::Field::Real || f.kind == sql::Field::Integer) {
            const double d = f.kind == sql::Field::Real ? f.real : double(f.integer);
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            row.setNumber(c, bits);
            return;
        }
        break;
    default: break;
    }
    // Other types, and values the fixed forms do not read, through a Value.
    Value typed;
    if (ds.convertForColumn(ds.def_->columns[size_t(c)], sql::fromField(f, t.valueType, backend), &typed))
        row.set(c, t, typed);
}

int DataStore::setTransObject(Transaction* trans)
{
    trans_ = trans;
    transGuard_ = trans;
    // An object that only shows rows (no update table) is filled by a
    // retrieve: on PostgreSQL its SELECT is prepared by the server meanwhile
    // (before its drop-downs', retrieved after it). A list argument makes
    // the text depend on the values given.
    if (trans && trans->backend() == Backend::PostgreSQL && def_ && def_->hasSql()
        && def_->dw.value(QStringLiteral("table.updatetable")).trimmed().isEmpty()
        && std::none_of(def_->arguments.begin(), def_->arguments.end(), [](const Argument& a) { return a.isList; }))
        trans->prepareAhead(selectStatement());
    for (auto& [name, child] : children_)
        child->setTransObject(trans);
    childrenFilled_ = false;
    return 1;
}

void DataStore::retrieveEmptyChildren()
{
    Transaction* tr = transGuard_ ? trans_ : nullptr;
    childrenFilled_ = tr != nullptr;
    if (!tr || !def_)
        return;
    for (const Column& c : def_->columns) {
        if (c.editStyle() != QLatin1String("dddw"))
            continue;
        DataStore* child = getChild(c.name);
        if (!child || child->rowCount() > 0 || !child->def_ || !child->def_->arguments.empty()
            || !child->def_->hasSql())
            continue;
        child->setTransObject(tr);
        child->retrieve();
    }
}

long DataStore::retrieve(const Args& args)
{
    std::vector<Args> lists;
    for (size_t i = 0; i < args.size() && i < 10; ++i)
        lists.push_back({args[i]});
    return retrieveLists(lists);
}

long DataStore::retrieveLists(const std::vector<Args>& args)
{
    SqlEngine engine(*this, transGuard_ ? trans_ : nullptr);
    return engine.retrieve(args);
}

int DataStore::update(bool accept, bool resetFlag, SqlKinds kinds)
{
    if (accept && acceptText() != 1)
        return -1;
    SqlEngine engine(*this, transGuard_ ? trans_ : nullptr);
    return engine.update(resetFlag, kinds);
}

QString DataStore::selectStatement() const
{
    if (!def_)
        return QString();
    SqlEngine engine(const_cast<DataStore&>(*this), nullptr);
    QString sql, error;
    Args values;
    if (!engine.bindSelect(def_->dw.value(QStringLiteral("table.select")), {}, &sql, &values, &error))
        return QString();
    return sql;
}

}  // namespace rt::dw
