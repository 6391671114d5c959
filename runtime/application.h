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
// halt() calls it with the code before anything else. The handler may end
// the run it is in by throwing an rt::Unwinding (rt::Halt, caught by the
// code that started the run, which ends the run there as the program would
// have ended: the launcher's ticketry::startApplication returns the code),
// where no event loop's frames lie between (an exception must not pass
// through Qt's); or it returns, and the exit above follows. So halt() never
// returns, in the programs (which set no handler) or in a test: a test
// whose run may halt inside an event loop runs it in a copy of the test
// program and reads the copy's exit status.
//
// An rt::Unwinding (rt::Halt, or a test's own) ends a run of code on
// purpose; it is no error of that code: every catch of the runtime that
// turns an exception into a system error or a failure (an object's event or
// function, a global function, a procedure, the close and systemerror
// handlers) lets it through, its own bookkeeping done.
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
struct RT_EXPORT Halt : Unwinding {
    explicit Halt(int c) : code(c) {}
    int code;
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
