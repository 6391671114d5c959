// Times one login of the program's own start-up (the launcher's function,
// as bin/ticketry runs it) on a real display: from the press on 确定 in the
// login to the login closed, and to the first paint of the main window.
// Run under an X server (scripts/measure-login.sh starts a virtual one and
// gives the medians of several runs); not part of the test run. One login per
// process: the program holds its single-instance lock until it ends.
//
//     login_time default   an operator whose record the system makes today
//     login_time pbkdf2    an operator whose record is of the earlier form
//     login_time none      the default operator (no employee; from the Enter
//                          on the number, as there is no password to press
//                          确定 for)
//
// Prints one line: "<case> login closed <s> main window painted <s>".
#include "app/startup.h"
#include "framework-ext/n_msgattributes.h"
#include "framework/base/qarn_base.h"
#include "runtime/passwords.h"
#include "runtime/ui/windows.h"
#include "shell/w_login.h"
#include "tests/timing/office.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

const QString kPassword = QStringLiteral("pw 1");
// A record of kPassword made by the earlier form's code (PBKDF2-HMAC-SHA256,
// 310,000 iterations).
const QString kEarlierRecord = QStringLiteral(
    "pbkdf2-sha256$310000$mEA07rPW2Kmevjv5Tsqh2A==$+YZo+va5loWVbJH124ixFMOMR+UHnM4lhLxj3wT0Y0M=");


// Measures from start() to the login's peer hidden and to the first paint
// of any widget of the main window.
class Stopwatch : public QObject {
public:
    void start(QWidget* loginPeer)
    {
        login = loginPeer;
        clock_.start();
        running_ = true;
    }
    QPointer<QWidget> login;  // the login's peer
    std::optional<double> closed, painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!running_ || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!closed && event->type() == QEvent::Hide && widget == login)
            closed = seconds();
        if (!painted && event->type() == QEvent::Paint) {
            if (rt::ui::Window* main = rt::ui::findOpenWindow(QStringLiteral("w_app_main")))
                if (main->widget() && main->widget()->window() == widget->window()) {
                    painted = seconds();
                    QTimer::singleShot(0, [] {
                        for (rt::ui::Window* w : rt::ui::openWindows())
                            rt::ui::close(w);
                    });
                }
        }
        return false;
    }

private:
    double seconds() const { return clock_.nsecsElapsed() / 1e9; }
    QElapsedTimer clock_;
    bool running_ = false;
};

// not through the keyboard kit: a measuring program without the test framework, keys to the focus widget
void press(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }

void type(const QString& text)
{
    for (const QChar c : text)
        // not through the keyboard kit: as press() above
        QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
}

}  // namespace

int main(int argc, char** argv)
{
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::optional<QString> record;
    if (which == QLatin1String("default"))
        record = rt::hashPassword(kPassword);
    else if (which == QLatin1String("pbkdf2"))
        record = kEarlierRecord;
    else if (which != QLatin1String("none")) {
        std::fprintf(stderr, "usage: login_time default|pbkdf2|none\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    timing::useFolders(dir);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ticketry"));
    if (!timing::prepareOffice("login_time", record))
        return 1;
    qarn_set_messagebox_hook([](n_msgattributes& box) { box.ii_buttonclicked = 1; });

    Stopwatch watch;
    app.installEventFilter(&watch);
    // The steps, each once its window is ready for keys.
    int step = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        rt::ui::Window* window = rt::ui::findOpenWindow(QStringLiteral("w_login"));
        auto* login = qobject_cast<w_login*>(window);
        if (step == 0 && login && login->widget()->isVisible() && QApplication::focusWidget()
            && login->widget()->isAncestorOf(QApplication::focusWidget())) {
            QApplication::setActiveWindow(login->widget()->window());
            if (!record) {
                type(QStringLiteral("kadrun"));
                watch.start(login->widget());
                press(QApplication::focusWidget(), Qt::Key_Return);
                step = 2;
                return;
            }
            type(QStringLiteral("E01"));
            press(QApplication::focusWidget(), Qt::Key_Return);
            step = 1;
        } else if (step == 1 && login && login->sle_pwd->widget()->hasFocus()) {
            type(kPassword);
            watch.start(login->widget());
            // not through the mouse kit: a timing program, not a test; it links no test kit
            QTest::mouseClick(login->cb_ok->widget(), Qt::LeftButton);
            step = 2;
        }
    });
    driver.start(5);
    QTimer::singleShot(60000, [] {
        std::fprintf(stderr, "login_time: still running after a minute\n");
        std::_Exit(1);
    });
    ticketry::startApplication(QApplication::arguments().mid(0, 1));
    if (!watch.closed || !watch.painted) {
        std::fprintf(stderr, "login_time: the login or the main window was not seen\n");
        return 1;
    }
    std::printf("%s login closed %.3f main window painted %.3f\n", qPrintable(which), *watch.closed, *watch.painted);
    return 0;
}
