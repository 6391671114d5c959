// Halt: ends the program from inside nested event loops, after the close
// handler, which runs once even when it halts again itself; a test's halt
// handler that returns is followed by the same end, and so is one that
// throws (its exception goes no further), so no statement after a halt runs
// (a halt in an event, or in the systemerror handler of an error an event
// raised).
#include "runtime/application.h"
#include "runtime/object.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

void note(const QString& path, const QByteArray& what)
{
    QFile f(path);
    if (f.open(QIODevice::Append))
        f.write(what);
}

// Runs `act` inside an event loop nested in another, then ends both and
// exits with status 0, noting in `trace` each step after `act` returned.
[[noreturn]] void actInNestedLoops(const QString& trace, const std::function<void()>& act)
{
    QEventLoop outer;
    QTimer::singleShot(0, [&] {
        QEventLoop inner;
        QTimer::singleShot(0, [&] {
            act();
            note(trace, "after the act;");
            inner.quit();
        });
        inner.exec();
        note(trace, "inner returned;");
        outer.quit();
    });
    outer.exec();
    note(trace, "outer returned;");
    std::exit(0);
}

// What `trace` holds; the file is removed.
QByteArray takeTrace(const QString& trace)
{
    QFile f(trace);
    if (!f.open(QIODevice::ReadOnly))
        return "(no trace)";
    const QByteArray held = f.readAll();
    f.remove();
    return held;
}

TEST(HaltDeathTest, EndsFromNestedLoopsAfterTheCloseHandler)
{
    const QString trace =
        QDir::temp().filePath(QStringLiteral("rt_halt_trace_%1").arg(QCoreApplication::applicationPid()));
    QFile::remove(trace);

    EXPECT_EXIT(
        {
            rt::setCloseHandler([trace] {
                note(trace, "close;");
                std::fputs("close handler ran\n", stderr);
                rt::halt(9);   // from inside the handler: exits, no second run
            });
            rt::Object* obj = rt::create(QStringLiteral("message"));
            obj->on(QStringLiteral("ue_quit"), [trace](rt::Object*, const rt::Args&) {
                rt::halt(3);
                note(trace, "after halt;");
                return rt::Value();
            });
            actInNestedLoops(trace, [obj] { obj->triggerEvent(QStringLiteral("ue_quit")); });
        },
        ::testing::ExitedWithCode(9), "close handler ran");

    // The halt inside the handler exits with its own code; nothing after the
    // first halt ran, and the handler ran once.
    EXPECT_EQ(takeTrace(trace).toStdString(), "close;");
}

TEST(HaltDeathTest, ExitsWithItsCode)
{
    EXPECT_EXIT(
        {
            rt::setCloseHandler([] { std::fputs("closing\n", stderr); });
            QEventLoop loop;
            QTimer::singleShot(0, [] { rt::halt(4); });
            loop.exec();
            std::exit(0);
        },
        ::testing::ExitedWithCode(4), "closing");
}

TEST(HaltDeathTest, AHaltHandlerThatReturnsOrThrowsIsFollowedByTheEnd)
{
    const struct {
        const char* what;
        bool bySystemError;  // the event fails; the systemerror handler halts
        bool handlerThrows;
    } cases[] = {{"a halt in an event", false, false},
                 {"a system error whose handler halts", true, false},
                 {"a halt in an event, the halt handler throwing", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString trace = QDir::temp().filePath(QStringLiteral("rt_halt_returns_%1_%2_%3")
                                                        .arg(QCoreApplication::applicationPid())
                                                        .arg(int(c.bySystemError))
                                                        .arg(int(c.handlerThrows)));
        QFile::remove(trace);
        EXPECT_EXIT(
            {
                rt::setHaltHandler([trace, &c](int code) {
                    note(trace, QByteArray("handler " + QByteArray::number(code) + ";"));
                    if (c.handlerThrows)
                        throw std::runtime_error("the handler's own");
                });
                rt::setCloseHandler([trace] {
                    note(trace, "close;");
                    std::fputs("close handler ran\n", stderr);
                });
                rt::setSystemErrorHandler([] { rt::halt(6); });
                rt::Object* obj = rt::create(QStringLiteral("message"));
                const auto end = [&c] {
                    if (c.bySystemError)
                        throw std::runtime_error("failed");
                    rt::halt(6);
                };
                obj->on(QStringLiteral("ue_end"), [end](rt::Object*, const rt::Args&) {
                    end();
                    return rt::Value();
                });
                actInNestedLoops(trace, [obj] { obj->triggerEvent(QStringLiteral("ue_end")); });
            },
            ::testing::ExitedWithCode(6), "close handler ran");
        EXPECT_EQ(takeTrace(trace).toStdString(), "handler 6;close;");
    }
}

}  // namespace
