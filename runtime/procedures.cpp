/*
 * Keeps a process-wide table of procedures by name and runs them for a transaction. A declared
 * Procedure holds a shared State; execute() finds the function, hands it a fresh copy of the
 * declared parameters through a ProcedureCall, and fetch() then reads the OUTPUT values from that
 * copy. The order is declare, execute, fetch, close, and the executed and fetched flags in State
 * enforce it. Outcomes are reported on the transaction, whose codes the methods return.
 */
#include "runtime/procedures.h"

#include "runtime/application.h"
#include "runtime/transaction.h"

#include <QHash>
#include <QMutex>

namespace rt {

namespace {

constexpr long kProcedureError = 50000;

// Used for both storing and looking up, so " Get_SysDateTime " and "get_sysdatetime" meet in one
// entry.
QString procedureKey(const QString& name) { return name.trimmed().toLower(); }

// A parameter's name as compared: without surrounding blanks and a leading
// "@", letter case aside (a view: a lookup allocates nothing).
QStringView parameterName(QStringView name)
{
    name = name.trimmed();
    return name.startsWith(u'@') ? name.mid(1) : name;
}

// The mutex guards the table; both functions that touch it take the lock first.
struct Registry {
    QMutex mutex;
    QHash<QString, ProcedureFunction> functions;
};

Registry& registry()
{
    // Built on first use, so registrars running during static initialisation in any source file
    // find it ready.
    static Registry r;
    return r;
}

}  // namespace

ProcedureFunction findProcedure(const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // Returns a copy taken under the lock. The procedure then runs without the lock, so it may
    // itself look up or register procedures without a deadlock.
    return r.functions.value(procedureKey(name));
}

void registerProcedure(const QString& name, ProcedureFunction function)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.functions.insert(procedureKey(name), std::move(function));
}

bool hasProcedure(const QString& name) { return bool(findProcedure(name)); }

// ProcedureCall -----------------------------------------------------------------

ProcParam* ProcedureCall::find(const QString& name) const
{
    const QStringView key = parameterName(name);
    // The parameters are held by reference, so this const method can still hand out a pointer for
    // changing one. Of two parameters with the same name the first is found.
    for (ProcParam& p : params_) {
        if (parameterName(p.name).compare(key, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

bool ProcedureCall::has(const QString& name) const { return find(name) != nullptr; }

Value ProcedureCall::arg(const QString& name) const
{
    const ProcParam* p = find(name);
    return p ? p->value : Value();
}

bool ProcedureCall::setOutput(const QString& name, const Value& value)
{
    ProcParam* p = find(name);
    if (!p || p->dir != ProcParam::Dir::Out)
        return false;
    // Writes into the params vector of the State, which is where fetch() picks the value up.
    p->value = value;
    return true;
}

bool ProcedureCall::fail(const QString& text, long dbCode)
{
    tr_.reportFailure(dbCode, text);
    return false;
}

// Procedure -------------------------------------------------------------------

struct Procedure::State {
    // Becomes null when the transaction is destroyed; the calls then return -1 and touch nothing.
    QPointer<Transaction> tr;
    QString name;
    std::vector<ProcParam> declared;   // as declared; each execute starts from these
    std::vector<ProcParam> params;     // after the last execute
    bool executed = false;
    bool fetched = false;
};

// Doesn't look the name up, so an unknown procedure shows only at execute().
Procedure Transaction::declareProcedure(const QString& name, std::vector<ProcParam> params)
{
    Procedure p;
    p.state_ = std::make_shared<Procedure::State>();
    p.state_->tr = this;
    p.state_->name = name;
    p.state_->declared = std::move(params);
    return p;
}

long Procedure::execute()
{
    Transaction* tr = state_ ? state_->tr.data() : nullptr;
    if (!tr)
        return -1;
    State& s = *state_;
    // Cleared before anything can fail, so a failed run leaves no older result to fetch.
    s.executed = false;
    s.fetched = false;
    if (!tr->isConnected())
        return tr->reportFailure(DbCode::ConnectFailed, QStringLiteral("尚未连接数据库。"));
    const ProcedureFunction fn = findProcedure(s.name);
    if (!fn)
        return tr->reportFailure(DbCode::NoSuchProcedure,
                                 QStringLiteral("找不到存储过程“%1”。").arg(s.name.trimmed()));

    s.params = s.declared;
    // Clears the code of earlier statements, so that a -1 seen after the call stems from this run.
    tr->reportSuccess();
    ProcedureCall call(*tr, s.params);
    bool ok = false;
    try {
        ok = fn(call);
    } catch (const Unwinding&) {
        throw;
    } catch (const std::exception& e) {
        return tr->reportFailure(kProcedureError, QStringLiteral("存储过程“%1”执行失败：%2")
                                                      .arg(s.name.trimmed(), QString::fromUtf8(e.what())));
    } catch (...) {
        return tr->reportFailure(kProcedureError, QStringLiteral("存储过程“%1”执行失败。").arg(s.name.trimmed()));
    }
    if (!ok) {
        // A -1 means a statement or fail() has already left its error. Any other code, such as
        // 100, would hide the failure and is replaced by the general error.
        if (tr->sqlCode() != -1)
            tr->reportFailure(kProcedureError, QStringLiteral("存储过程“%1”执行失败。").arg(s.name.trimmed()));
        return -1;
    }
    s.executed = true;
    return tr->reportSuccess();
}

long Procedure::fetch(std::vector<Value>& out)
{
    Transaction* tr = state_ ? state_->tr.data() : nullptr;
    if (!tr)
        return -1;
    State& s = *state_;
    if (!s.executed)
        return tr->reportFailure(0, QStringLiteral("存储过程“%1”尚未执行。").arg(s.name.trimmed()));
    std::vector<Value> values;
    for (const ProcParam& p : s.params) {
        if (p.dir == ProcParam::Dir::Out)
            values.push_back(p.value);
    }
    // `out` is left as it was when there is no row to give.
    if (values.empty() || s.fetched)
        return tr->reportSuccess(100, 0);
    s.fetched = true;
    out = std::move(values);
    return tr->reportSuccess(0, 1);
}

long Procedure::close()
{
    Transaction* tr = state_ ? state_->tr.data() : nullptr;
    if (!tr)
        return -1;
    // The declaration is kept, so the same Procedure can be executed again.
    state_->executed = false;
    state_->fetched = false;
    return tr->reportSuccess();
}

// The runtime's procedures ------------------------------------------------------

namespace {

bool getSysDateTime(ProcedureCall& call)
{
    Transaction& tr = call.transaction();
    const bool pg = tr.backend() == Backend::PostgreSQL;
    // Both read the wall clock as text, so no driver converts it: the
    // server's clock in the session's zone, the local clock's fields.
    const QString sql = pg ? QStringLiteral("SELECT to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.MS')")
                           : QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
    std::vector<Value> row;
    if (tr.selectInto(sql, {}, row) != 0 || row.empty())
        return false;
    // A backend that returns the time as text has it parsed here; text that yields no date and
    // time fails the call below.
    const Value now = row[0].type() == Type::DateTime
        ? row[0]
        : sql::fromDriver(QVariant(row[0].toString()), Type::DateTime, tr.backend());
    if (now.type() != Type::DateTime || now.isNull())
        return call.fail(QStringLiteral("数据库服务器没有给出日期和时间。"));
    // The result is ignored on purpose of the flow: a caller who declared no such OUTPUT still
    // gets a successful call.
    call.setOutput(QStringLiteral("sysdatetime"), now);
    return true;
}

}  // namespace

RT_REGISTER_PROCEDURE(get_sysdatetime, getSysDateTime)

}  // namespace rt
