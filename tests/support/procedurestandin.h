// A stand-in for a registered procedure (get_sysdatetime, ap_tkt_status_log
// ...) while the object lives: it is registered under the name at once and
// the procedure registered before it is put back when the object goes, so
// no stand-in outlives its test (or the locals its function refers to).
// builtIn() is the procedure it replaced, for a stand-in that passes calls
// on. ServerClockStandIn stops the database server's clock (get_sysdatetime)
// at one wall-clock time.
#pragma once

#include "runtime/datetime.h"
#include "runtime/procedures.h"
#include "runtime/value.h"

#include <QString>
#include <utility>

namespace testsupport {

class ProcedureStandIn {
public:
    ProcedureStandIn(const QString& name, rt::ProcedureFunction function)
        : name_(name), builtIn_(rt::findProcedure(name))
    {
        rt::registerProcedure(name_, std::move(function));
    }
    ~ProcedureStandIn() { rt::registerProcedure(name_, builtIn_); }
    ProcedureStandIn(const ProcedureStandIn&) = delete;
    ProcedureStandIn& operator=(const ProcedureStandIn&) = delete;

    const rt::ProcedureFunction& builtIn() const { return builtIn_; }

private:
    QString name_;
    rt::ProcedureFunction builtIn_;
};

class ServerClockStandIn : public ProcedureStandIn {
public:
    // `stamp` as rt::datetime reads it ("2026-03-10 15:20:00").
    explicit ServerClockStandIn(const char* stamp)
        : ProcedureStandIn(QStringLiteral("get_sysdatetime"), [at = rt::datetime(stamp)](rt::ProcedureCall& c) {
              c.setOutput(QStringLiteral("sysdatetime"), rt::Value(at));
              return true;
          })
    {
    }
};

}  // namespace testsupport
