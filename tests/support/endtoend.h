// The fixture of the end-to-end tests: the whole program through the
// launcher's start-up (ticketry::startApplication), in fresh folders
// (configuration, data, application) on the area's backend, with real keys
// and mouse clicks driven by `ui_` while the program runs. On SQLite the
// server typed is the embedded file "ticketry.db"; on PostgreSQL the test's
// server (database.ini carries its login). Message boxes are answered with
// their first button and recorded as "title|text" in messages_.
// A program holds its single-instance lock until it ends, so a later run is
// a fresh copy of the test program (runCopy) on the folders of the first:
// its test is a disabled one of another suite, skipped unless
// TICKETRY_TEST_E2E_DIR is set. A run that ends at rt::halt ends its
// process there, as the program does (halt never returns), so it too runs
// in a copy (runCopyToHalt, its test calling runToHalt), and the test reads
// the copy's exit status and what the program said; a halt where the test
// did not expect one ends the test program there, naming the test (run()).
#pragma once

#include "support/dbfixture.h"
#include "support/menubar.h"
#include "support/mouse.h"
#include "support/runtimefolder.h"
#include "support/uidriver.h"
#include "support/unexpectedhalt.h"

#include "app/startup.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/u_dw_outlookbar.h"
#include "framework/base/qarn_base.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/ui/windows.h"
#include "runtime/units.h"
#include "shell/w_app_main.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace testsupport {

inline rt::ui::Window* shown(const char* className)
{
    rt::ui::Window* w = rt::ui::findOpenWindow(QString::fromLatin1(className));
    return w && w->widget() && w->widget()->isVisible() ? w : nullptr;
}

// The window is ready for keys (readyWindow).
inline bool ready(const char* className) { return readyWindow(QString::fromLatin1(className)) != nullptr; }

inline void pressEnter() { keyClick(Qt::Key_Return); }

// Presses the picture of the navigation bar's item `caption`, as the
// operator opens a sheet from the bar.
inline void pressBarItem(w_app_main* main, const QString& caption)
{
    u_dw_outlookbar* bar = main->dw_outlook;
    long row = 0;
    for (long r = 1; r <= bar->rowCount() && !row; ++r)
        if (bar->getItemString(r, QStringLiteral("icontext")) == caption)
            row = r;
    ASSERT_GT(row, 0) << qPrintable(caption);
    bar->scrollToRow(row);
    QApplication::processEvents();
    const QStringList g = bar->describe(QStringLiteral("f_bitmap.x f_bitmap.y f_bitmap.width f_bitmap.height"))
                              .split(QLatin1Char('\n'));
    ASSERT_EQ(g.size(), 4);
    const auto n = [&](int i) { return int(g[i].toDouble()); };
    const QRect picture(rt::unitsToPixelsX(n(0)), rt::unitsToPixelsY(n(1)), rt::unitsToPixelsX(n(2)),
                        rt::unitsToPixelsY(n(3)));
    const QPoint at = bar->viewportPoint(row, picture.center());
    QWidget* viewport = bar->view()->viewport();
    mouseClick(viewport, at);
    settle();
}

class EndToEndTest : public DbTest {
protected:
    void setUpFixture() override
    {
        DbTest::setUpFixture();
        // The copy works in the first run's folders, on its database.
        const QString given = qEnvironmentVariable("TICKETRY_TEST_E2E_DIR");
        if (given.isEmpty()) {
            dir_.emplace();
            ASSERT_TRUE(madeFolder(*dir_));
        }
        root_ = given.isEmpty() ? dir_->path() : given;
        const auto folder = [this](const char* name) { return root_ + QLatin1Char('/') + QLatin1String(name); };
        config_ = std::make_unique<ScopedEnv>("TICKETRY_CONFIG_DIR", folder("config"));
        data_ = std::make_unique<ScopedEnv>("TICKETRY_DATA_DIR", folder("data"));
        app_ = std::make_unique<ScopedEnv>("TICKETRY_APP_DIR", folder("app"));
        rt::setRegistryFile(folder("config/registry.ini"));
        if (given.isEmpty()) {
            ASSERT_TRUE(rt::writePrivateFile(folder("config/database.ini"),
                                             QStringLiteral("[database]\ndatabase=%1\nlogid=%2\nlogpass=%3\n")
                                                 .arg(tr().database(), tr().logId(), tr().logPass())
                                                 .toUtf8()));
            server_ = isPg() ? tr_->serverName() : QStringLiteral("ticketry.db");
        } else {
            server_ = qEnvironmentVariable("TICKETRY_TEST_E2E_SERVER");
        }
        qarn_set_messagebox_hook([this](n_msgattributes& box) {
            messages_ << box.is_title + QLatin1Char('|') + box.is_text;
            if (toHalt_)  // told at once: the run ends the process
                tell(kSaid, oneLine(messages_.last()));
            box.ii_buttonclicked = 1;
        });
    }
    void TearDown() override
    {
        qarn_set_messagebox_hook({});
        rt::setRegistryFile(QString());
        app_.reset();
        data_.reset();
        config_.reset();
        DbTest::TearDown();
    }

    QString server() const { return server_; }

    // Runs the later run in a fresh copy of this program, on these folders:
    // the disabled tests of the suite `suite` (which skip unless started so).
    // `prepare` may add to the copy's environment and set up its process.
    // The copy's runtime folder, where the program takes its single-instance
    // lock, is a fresh one; a copy started while this program's run is under
    // way (from one of its steps) gets that run's, and so meets its lock as a
    // second copy of the program does.
    void runCopy(const QString& suite, const std::function<void(QProcess&, QProcessEnvironment&)>& prepare = {})
    {
        QProcess copy;
        const QString out = ranCopy(copy, suite + QStringLiteral(".*"), prepare, false);
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(copy.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }

    // A later run that ends at rt::halt, in a copy as runCopy's, whose test
    // calls runToHalt: the copy's process ends at the halt with its code, as
    // the program's does, and nothing after the halt runs. The copy works on
    // this test's database (TICKETRY_TEST_PEER_DB) and makes nothing that
    // its end would leave behind. The test fails unless the copy ended there,
    // with status `code`, its test never back from the run. Gives what the
    // program said until it ended ("title|text", in order).
    QStringList runCopyToHalt(const QString& suite, int code,
                              const std::function<void(QProcess&, QProcessEnvironment&)>& prepare = {})
    {
        QProcess copy;
        const QString out = ranCopy(copy, suite + QStringLiteral(".*"), prepare, true);
        QStringList said;
        std::optional<int> halted;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String(kSaid)))
                said << oneLineRead(line.mid(int(qstrlen(kSaid))));
            else if (line.startsWith(QLatin1String(kHalted)))
                halted = line.mid(int(qstrlen(kHalted))).toInt();
        }
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(halted, std::optional<int>(code))
            << "the copy's run did not end at rt::halt with status " << code << ":\n"
            << out.toStdString();
        EXPECT_EQ(copy.exitCode(), code) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("[       OK ]")) || out.contains(QStringLiteral("[  FAILED  ]")))
            << "the copy's test came back from the run, past its halt:\n"
            << out.toStdString();
        return said;
    }

    // A copy as runCopy's that runs the one test `test` ("Suite.Name", a
    // disabled one) to whatever end it comes: its output; `status` gets its
    // exit status, -1 when it crashed.
    QString runCopyOfTest(const QString& test, int& status)
    {
        QProcess copy;
        const QString out = ranCopy(copy, test, {}, false);
        status = copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
        return out;
    }

    // One run of the program. The run ends where the program would have
    // ended, and where the test's steps can no longer end it:
    // - a halt (a start refused, cancelled, or any end through rt::halt) is
    //   no end this run expects: wherever it comes (the start-up's own code,
    //   a window's event, a step run from the splash's processEvents), the
    //   halt does not return and nothing may carry it back through the
    //   frames between, so it ends this test program there with status 1,
    //   naming the test and what the program said (support/unexpectedhalt.h).
    //   A run that may halt runs in a copy: runCopyToHalt and runToHalt;
    // - a step that failed fatally (its ASSERT ended it, so the steps after
    //   it will not come): the loops are ended at once (modal windows
    //   closed, every window hidden), and the test fails naming the windows
    //   that were on screen and how many of its steps had run;
    // - as a last resort, the steps all run or some still waiting, no step
    //   run for two minutes (far beyond what a step takes on a machine with
    //   every core busy) while the program waits: the same.
    // An exception that Qt caught from an event handler fails the test too.
    int run() { return runProgram(); }

    // The run of a copy started by runCopyToHalt: as run(), but it ends at
    // rt::halt, inside the run's event loops or outside them, as the
    // program ends: the halt's close handler runs and the copy's process
    // exits with the halt's code, after telling its parent each message the
    // program showed and the halt. Returns only when the run ended
    // otherwise, failing the test.
    void runToHalt()
    {
        toHalt_ = true;
        runProgram();
        ADD_FAILURE() << "the run ended without rt::halt";
    }

    // The top-level windows on screen (pop-up menus and tool tips aside).
    static QList<QWidget*> topWindowsShown()
    {
        QList<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
                shown << w;
        }
        return shown;
    }
    static bool windowOnScreen() { return !topWindowsShown().isEmpty(); }
    // Those windows, "class \"title\"", and the program's open sheets.
    static QString windowsOnScreen()
    {
        QStringList shown;
        for (const QWidget* w : topWindowsShown())
            shown << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                                     w->windowTitle());
        for (rt::ui::Window* w : rt::ui::openWindows())
            if (rt::isValid(w) && w->isSheet())
                shown << QStringLiteral("sheet %1 \"%2\"").arg(w->className(), w->text());
        return shown.join(QStringLiteral(", "));
    }

    // Ends the loops the run waits in: pop-up menus and modal windows
    // closed (destroyed when they refuse), then every top-level window
    // hidden, so that the run's loop finds none left on screen. The
    // program's windows are destroyed by run() after a run it had to end.
    static void endTheLoops()
    {
        UiDriver::closeLeftOpen();
        for (QWidget* w : topWindowsShown())
            w->hide();
    }

    // The first screens of a run as the office starts it: the server typed
    // in "设置窗", the default operator kadrun logged in; `onMain` then acts
    // on the main window once it shows without its title picture.
    void startAsDefaultOperator(std::function<void(w_app_main*)> onMain)
    {
        ui_.when([] { return ready("w_set_dbserver"); },
                 [this] {
                     const QPointer<rt::ui::Window> dialog = shown("w_set_dbserver");
                     testsupport::keyClicks(server());
                     pressEnter();   // on to 确定
                     pressEnter();   // 确定
                     ASSERT_NO_FATAL_FAILURE(closedBy(dialog, "确定"));
                 });
        ui_.when([] { return ready("w_login"); },
                 [this] {
                     const QPointer<rt::ui::Window> dialog = shown("w_login");
                     testsupport::keyClicks(QStringLiteral("kadrun"));
                     pressEnter();
                     ASSERT_NO_FATAL_FAILURE(closedBy(dialog, "the default operator's number"));
                 });
        ui_.when([] { return shown("w_app_main") && !shown("w_title"); },
                 [onMain = std::move(onMain)] { onMain(qobject_cast<w_app_main*>(shown("w_app_main"))); });
    }

    // A dialog of the start-up that the step's keys should have closed:
    // one still open once what they did has run (a refusal, a save that
    // found no room) fails the test fatally, so that the run ends (run())
    // rather than waiting for steps that will not come.
    void closedBy(const QPointer<rt::ui::Window>& dialog, const char* what)
    {
        settle();
        ASSERT_FALSE(dialog && rt::isValid(dialog.data()) && dialog->isOpen())
            << dialog->className().toStdString() << " stayed open after " << what
            << "; the program said: " << saidSoFar().toStdString();
    }

    // Clicks the menu bar's title, then the entry of the menu it drops down.
    void chooseFromMenu(w_app_main* main, const QString& title, const QString& entry)
    {
        testsupport::chooseFromMenu(ui_, main, title, entry);
    }

    static QStringList menuTitles(w_app_main* main)
    {
        QStringList titles;
        for (QAction* a : qobject_cast<QMainWindow*>(main->widget())->menuBar()->actions())
            if (a->isVisible())
                titles << a->text();
        return titles;
    }

    // The navigation bar's items, "group/caption", in the order added.
    static QStringList navItems(w_app_main* main)
    {
        QStringList items;
        n_ds* store = main->dw_outlook->ids_data;
        for (long r = 1; r <= store->rowCount(); ++r)
            items << store->getItemString(r, QStringLiteral("groupname")) + QLatin1Char('/')
                         + store->getItemString(r, QStringLiteral("icontext"));
        return items;
    }

    static int sheetsOf(w_app_main* main, const QString& className)
    {
        int n = 0;
        for (rt::ui::Window* s : main->sheets())
            n += s->className() == className;
        return n;
    }

    std::optional<QTemporaryDir> dir_;  // the first run's folders; a copy makes none
    QString root_, server_;
    std::unique_ptr<ScopedEnv> config_, data_, app_;
    QStringList messages_;
    UiDriver ui_{60000};

private:
    // What a copy that ends at a halt tells its parent, a line each.
    static constexpr char kSaid[] = "ticketry said: ";  // a message, on one line (oneLine)
    static constexpr char kHalted[] = "ticketry halted with status ";

    static void tell(const char* what, const QString& text)
    {
        std::fputs(what, stdout);
        std::fputs(text.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    // A message on one line: backslash, CR and LF written as \\, \r and \n.
    static QString oneLine(QString text)
    {
        return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\r'), QLatin1String("\\r"))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    }
    static QString oneLineRead(const QString& line)
    {
        QString text;
        for (int i = 0; i < line.size(); ++i) {
            if (line[i] != QLatin1Char('\\') || i + 1 == line.size()) {
                text += line[i];
                continue;
            }
            const QChar c = line[++i];
            text += c == QLatin1Char('r') ? QChar(u'\r') : c == QLatin1Char('n') ? QChar(u'\n') : c;
        }
        return text;
    }

    // Runs a copy (runCopy, runCopyToHalt, runCopyOfTest) of the tests that
    // `filter` names to its end; gives its output.
    QString ranCopy(QProcess& copy, const QString& filter,
                    const std::function<void(QProcess&, QProcessEnvironment&)>& prepare, bool toHalt)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TICKETRY_TEST_E2E_DIR"), root_);
        env.insert(QStringLiteral("TICKETRY_TEST_E2E_SERVER"), server_);
        QTemporaryDir runtime;  // the copy's own, unless this program's run is under way
        if (runtimeInUse_.isEmpty())
            EXPECT_TRUE(madeFolder(runtime));
        env.insert(QStringLiteral("TICKETRY_TEST_E2E_RUNTIME"),
                   runtimeInUse_.isEmpty() ? runtime.path() : runtimeInUse_);
        if (toHalt)
            env.insert(QStringLiteral("TICKETRY_TEST_PEER_DB"), databaseForPeer());
        if (prepare)
            prepare(copy, env);
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_also_run_disabled_tests")});
        if (!copy.waitForFinished(120000)) {
            ADD_FAILURE() << "the copy of " << filter.toStdString() << " did not end within two minutes";
            copy.kill();
            copy.waitForFinished(30000);
        }
        return QString::fromUtf8(copy.readAll());
    }

    int runProgram()
    {
        // A second start in one test program would find the first one's
        // single-instance lock, refused: a later run goes through runCopy.
        static bool started = false;
        if (started) {
            ADD_FAILURE() << "the program was started before in this test program: run it in a copy (runCopy)";
            return -1;
        }
        started = true;
        // The single-instance lock of this run, in a folder of its own; a
        // copy's is given by the program that started it (runCopy).
        const QString given = qEnvironmentVariable("TICKETRY_TEST_E2E_RUNTIME");
        std::optional<RuntimeFolder> own;
        std::optional<ScopedEnv> givenFolder;
        if (given.isEmpty())
            own.emplace();
        else
            givenFolder.emplace("XDG_RUNTIME_DIR", given);
        runtimeInUse_ = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QString stuck;  // why the run's loops were ended from here
        // Told once; the loops are ended at each call, as the program may
        // open more (a start-up goes on past a dialog closed here).
        const auto endStuck = [&](const QString& why) {
            if (stuck.isEmpty())
                stuck = why
                        + QStringLiteral(", after %1 of its %2 steps; on screen: %3")
                              .arg(ui_.driven)
                              .arg(ui_.driven + ui_.waiting())
                              .arg(windowsOnScreen());
            endTheLoops();
        };
        // A step that failed fatally (its ASSERT ended it) leaves the
        // program waiting for steps that will not come: the loops end at
        // the next turn, looked for as UiDriver looks for a step's moment.
        QTimer failed;
        QObject::connect(&failed, &QTimer::timeout, [&] {
            if (::testing::Test::HasFatalFailure())
                endStuck(QStringLiteral("a step failed"));
        });
        failed.start(10);
        // The last resort: no step run for two minutes, those given all
        // run or some still waiting for their moment.
        int lastDriven = ui_.driven;
        QTimer bound;
        QObject::connect(&bound, &QTimer::timeout, [&] {
            if (ui_.driven != lastDriven) {
                lastDriven = ui_.driven;
                return;
            }
            endStuck(ui_.waiting() == 0 ? QStringLiteral("the steps had ended and the program still waited")
                                        : QStringLiteral("no step ran for two minutes"));
        });
        bound.start(120000);
        // Qt's word for an exception that passed through its frames.
        static QStringList* caught = nullptr;
        QStringList exceptions;
        caught = &exceptions;
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (caught && text.contains(QStringLiteral("exception thrown from an event handler")))
                *caught << text;
            if (previous)
                previous(type, context, text);
        });
        rt::setHaltHandler([this](int code) {
            if (!toHalt_)
                endAtUnexpectedHalt(code, saidSoFar());
            tell(kHalted, QString::number(code));  // the exit follows
        });
        const int code = ticketry::startApplication({QStringLiteral("ticketry")});
        rt::setHaltHandler({});
        runtimeInUse_.clear();
        qInstallMessageHandler(previous);
        caught = nullptr;
        failed.stop();
        bound.stop();
        if (!stuck.isEmpty()) {
            ADD_FAILURE() << "the run was ended from outside: " << stuck.toStdString();
            // What the program left open, so that nothing of it acts later.
            for (rt::ui::Window* w : rt::ui::openWindows())
                if (rt::isValid(w))
                    rt::destroy(w);
        }
        EXPECT_TRUE(exceptions.isEmpty())
            << "an exception passed through Qt's frames: " << exceptions.join(u'\n').toStdString();
        return code;
    }
    QString saidSoFar() const
    {
        return messages_.isEmpty() ? QStringLiteral("nothing") : messages_.join(QStringLiteral(" / "));
    }

    bool toHalt_ = false;   // runToHalt: messages told as they come, the halt exits
    QString runtimeInUse_;  // the runtime folder of this program's run, while it is under way
};

}  // namespace testsupport
