// Stored procedures: a procedure is one C++ function registered by name that
// runs in the caller's transaction on either backend, through the same
// embedded SQL as any other code (so a rollback of the caller also drops what
// the procedure wrote, and the transaction begins lazily as usual).
//
// Calling one (the application's DECLARE ... PROCEDURE FOR / EXECUTE / FETCH /
// CLOSE):
//   Procedure p = tr.declareProcedure("get_sysdatetime",
//                                     {ProcParam::out("@sysdatetime", Type::DateTime)});
//   if (p.execute() == 0 && p.fetch(values) == 0) ... values[0] is the time
//   p.close();
// execute() sets SQLCode 0 on success and -1 on failure: unknown procedure
// (SQLDBCode 2812, "Could not find stored procedure 'x'."), transaction not
// connected, a failed statement inside (its error stays in the transaction's
// error fields) or the procedure's own failure. fetch() gives the OUTPUT
// parameters in declaration order once (0); a second fetch, or a fetch of a
// procedure without OUTPUT parameters, gives 100; before a successful
// execute it gives -1.
//
// Names of procedures and parameters compare case-insensitively; a leading
// "@" on a parameter name is optional.
//
// The runtime registers "get_sysdatetime" (@sysdatetime OUTPUT): the database
// server's current date and time as a wall-clock value (runtime/datetime.h)
// (PostgreSQL: the server clock's fields in the session's time zone, read
// with clock_timestamp() rather than the transaction's start time and passed
// as text, like LOCALTIMESTAMP; SQLite: the local clock's fields through SQL).
#pragma once

#include "runtime/export.h"
#include "runtime/value.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

class Transaction;

struct RT_EXPORT ProcParam {
    enum class Dir { In, Out };
    QString name;
    Value value;          // input value, or the initial value of an OUTPUT parameter
    Dir dir = Dir::In;

    static ProcParam in(const QString& name, const Value& value) { return {name, value, Dir::In}; }
    static ProcParam out(const QString& name, Type type) { return {name, Value::null(type), Dir::Out}; }
    static ProcParam out(const QString& name, const Value& initial) { return {name, initial, Dir::Out}; }
};

// What a procedure implementation sees of one call.
class RT_EXPORT ProcedureCall {
public:
    ProcedureCall(Transaction& tr, std::vector<ProcParam>& params) : tr_(tr), params_(params) {}

    Transaction& transaction() const { return tr_; }
    bool has(const QString& name) const;
    // The value passed (input, or an OUTPUT's initial value); null Any when
    // the caller passed no such parameter.
    Value arg(const QString& name) const;
    // Sets an OUTPUT parameter; false when the caller declared no OUTPUT
    // parameter of that name (the value is dropped).
    bool setOutput(const QString& name, const Value& value);
    // Ends the procedure with a failure of its own: sets SQLCode -1 with the
    // text (and SQLDBCode `dbCode`) on the transaction; returns false, so an
    // implementation can write `return call.fail("...")`.
    bool fail(const QString& text, long dbCode = 50000);

private:
    ProcParam* find(const QString& name) const;
    Transaction& tr_;
    std::vector<ProcParam>& params_;
};

// An implementation returns true on success. Returning false after a failed
// statement keeps that statement's error; false without one gives a generic
// "procedure failed" error. An exception escaping it is caught and becomes
// SQLCode -1 with the exception's text.
using ProcedureFunction = std::function<bool(ProcedureCall& call)>;

// Registers (or replaces) a procedure; safe from any thread.
RT_EXPORT void registerProcedure(const QString& name, ProcedureFunction function);
RT_EXPORT bool hasProcedure(const QString& name);
// The implementation registered under the name, empty when none: one who
// replaces a procedure for a while puts this one back.
RT_EXPORT ProcedureFunction findProcedure(const QString& name);

struct RT_EXPORT ProcedureRegistrar {
    ProcedureRegistrar(const char* name, ProcedureFunction f) { registerProcedure(QString::fromUtf8(name), std::move(f)); }
};
#define RT_REGISTER_PROCEDURE(name, fn) static const ::rt::ProcedureRegistrar rt_procedure_##name(#name, fn);

// A declared procedure call on one transaction. Copies share one call.
class RT_EXPORT Procedure {
public:
    Procedure() = default;
    long execute();
    long fetch(std::vector<Value>& out);   // OUTPUT values in declaration order
    long close();

private:
    friend class Transaction;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace rt
