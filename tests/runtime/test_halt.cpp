// Halt: ends the program from inside nested event loops, after the close
// handler, which runs once even when it halts again itself.
#include "runtime/application.h"
#include "runtime/object.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdio>

namespace {

void note(const QString& path, const char* what)
{
    QFile f(path);
    if (f.open(QIODevice::Append))
        f.write(what);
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
            QEventLoop outer;
            QTimer::singleShot(0, [&] {
                QEventLoop inner;
                QTimer::singleShot(0, [&] { obj->postEvent(QStringLiteral("ue_quit")); });
                inner.exec();
                note(trace, "inner returned;");
            });
            outer.exec();
            note(trace, "outer returned;");
            std::exit(0);
        },
        ::testing::ExitedWithCode(9), "close handler ran");

    // The halt inside the handler exits with its own code; nothing after the
    // first halt ran, and the handler ran once.
    QFile f(trace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("close;"));
    f.remove();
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

}  // namespace
