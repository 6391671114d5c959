#include "runtime/application.h"

#include "runtime/sysobjects.h"

#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

namespace rt {

namespace {

struct AppState {
    std::function<void()> closeHandler;
    bool closeRun = false;
    bool halting = false;
    std::function<void(int)> haltHandler;
    std::function<void()> systemErrorHandler;
    bool inSystemError = false;
};

AppState& state()
{
    static auto* s = new AppState;   // never freed: halt() may run during static destruction
    return *s;
}

}  // namespace

void setUpProcess()
{
    // A write past the file-size limit fails (EFBIG) instead.
    std::signal(SIGXFSZ, SIG_IGN);
}

void setCloseHandler(std::function<void()> handler)
{
    state().closeHandler = std::move(handler);
}

void runCloseHandler()
{
    AppState& s = state();
    if (s.closeRun)
        return;
    s.closeRun = true;
    const std::function<void()> handler = s.closeHandler;
    if (!handler)
        return;
    try {
        handler();
    } catch (const Unwinding&) {
        throw;
    } catch (const std::exception& e) {
        qCritical("rt: the close handler failed: %s", e.what());
    } catch (...) {
        qCritical("rt: the close handler failed");
    }
}

bool isHalting()
{
    return state().halting;
}

void setHaltHandler(std::function<void(int code)> handler) { state().haltHandler = std::move(handler); }

void halt(int code)
{
    if (const std::function<void(int)> handler = state().haltHandler) {
        // Nothing is carried out of the halt: the frames above it may be Qt's or C's.
        try {
            handler(code);
        } catch (const std::exception& e) {
            qCritical("rt: the halt handler failed: %s", e.what());
        } catch (...) {
            qCritical("rt: the halt handler failed");
        }
    }
    state().halting = true;
    runCloseHandler();   // does nothing when called again from inside the handler
    std::fflush(nullptr);
    std::exit(code);
}

void setSystemErrorHandler(std::function<void()> handler)
{
    state().systemErrorHandler = std::move(handler);
}

void systemError(int number, const QString& text, const QString& windowMenu, const QString& object,
                 const QString& objectEvent, int line)
{
    AppState& s = state();
    if (!s.inSystemError)   // the handler running keeps reading the error it was raised for
        error()->assign(number, text, windowMenu, object, objectEvent, line);
    if (!s.systemErrorHandler || s.inSystemError) {
        qCritical("rt: system error %d in %s.%s: %s", number, qUtf8Printable(object),
                  qUtf8Printable(objectEvent), qUtf8Printable(text));
        return;
    }
    s.inSystemError = true;
    const std::function<void()> handler = s.systemErrorHandler;
    try {
        handler();
    } catch (const Unwinding&) {
        s.inSystemError = false;
        throw;
    } catch (const std::exception& ex) {
        qCritical("rt: the systemerror handler failed: %s", ex.what());
    } catch (...) {
        qCritical("rt: the systemerror handler failed");
    }
    s.inSystemError = false;
}

}  // namespace rt
