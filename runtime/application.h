// Application: the process as the programs run it, ending the program
// (halt), the application's close hook, and system errors with the
// application's systemerror hook.
//
// setUpProcess() is the first thing every program of ours does (the
// launcher's ticketry::startApplication, the setup tool's runTool, the
// gallery's main): a write past the file-size limit (`ulimit -f`, fsize in
// limits.conf) then fails with EFBIG, and the writer reports it as it does
// any failed write, where the kernel's signal for it (SIGXFSZ) would end the
// program with every sheet open. Calling it again does nothing more.
//
// halt() ends the program from any depth, nested modal loops included: it
// runs the close handler, then exits the process with the given code, so no
// statement after the call runs and no event loop gets control again. The
// close handler runs at most once per run, whether through halt() or through
// runCloseHandler() at the normal end of the program; a halt() called from
// inside the close handler exits at once without running it again.
//
// A halt in a test process: with a halt handler set (setHaltHandler),
// halt() calls it with the code before anything else. The handler may note
// the halt, or end the process itself (a test program ending there, naming
// its test); when it returns, the exit above follows. It never carries the
// halt anywhere: between a halt and whoever started the run there may be
// Qt's frames and C's (a slot Qt calls, an event loop, the processEvents of
// a splash called back from inside a database statement), through which no
// exception may pass. So an exception leaving the handler goes no further:
// it is logged and the exit follows. halt() never returns, in the programs
// (which set no handler) or in a test: a test whose run may halt runs it in
// a copy of the test program and reads the copy's exit status.
//
// An rt::Unwinding ends a run of code on purpose; it is no error of that
// code: every catch of the runtime that turns an exception into a system
// error or a failure (an object's event or function, a global function, a
// procedure, the close and systemerror handlers) lets it through, its own
// bookkeeping done. The programs throw none; a test fixture's set-up stops
// with one at its first fatal failure (tests/support/fixture.h), only
// outside any event loop.
//
// systemError() is how a run-time error that no object handles reaches the
// application: it fills the global error object (sysobjects.h) and raises the
// systemerror handler. With no handler the error is logged as critical and
// the program goes on. A system error raised while the handler runs is only
// logged, so a failing handler cannot recurse.
#pragma once

#include "runtime/export.h"

#include <QString>
#include <functional>

namespace rt {

RT_EXPORT void setUpProcess();

[[noreturn]] RT_EXPORT void halt(int code = 0);
RT_EXPORT bool isHalting();  // true once halt()'s exit has begun

class RT_EXPORT Unwinding {
public:
    virtual ~Unwinding() = default;
};
RT_EXPORT void setHaltHandler(std::function<void(int code)> handler);

RT_EXPORT void setCloseHandler(std::function<void()> handler);
RT_EXPORT void runCloseHandler();  // runs it if set and not run yet

// Numbers the runtime puts in the error object for errors of its own.
enum class RuntimeError : int {
    DivideByZero = 1,          // decimal division by zero
    NumericOverflow = 2,       // decimal result out of range
    UnhandledException = 3,    // any other exception leaving an event or function
    BadLayout = 4,             // a window layout refused (runtime/ui/layout.h)
};

RT_EXPORT void setSystemErrorHandler(std::function<void()> handler);
RT_EXPORT void systemError(int number, const QString& text, const QString& windowMenu = {}, const QString& object = {},
                           const QString& objectEvent = {}, int line = 0);

}  // namespace rt
