#include "app/startup.h"

#include "runtime/application.h"
#include "runtime/object.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/misc.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QLibrary>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace ticketry {

namespace {

// The application's libraries, loaded from the program's folder in this
// order. A library that is not built is passed over; one already loaded
// (linked into the caller) stays as it is.
const char* const kLibraries[] = {"framework", "shell", "sharedkit", "customers", "stock",
                                  "sales",     "finance", "stats",   "profit"};

void loadLibraries()
{
    for (const char* name : kLibraries) {
        const QString path = QCoreApplication::applicationDirPath() + QLatin1String("/lib") + QLatin1String(name)
                             + QLatin1String(".so");
        if (!QFile::exists(path))
            continue;
        QLibrary lib(path);
        lib.setLoadHints(QLibrary::ExportExternalSymbolsHint);
        if (!lib.load())
            std::fprintf(stderr, "%s\n", qPrintable(lib.errorString()));
    }
}

// A window the operator works with is on screen (pop-up menus, tool tips
// and the help the program opened do not count: the help ends with it).
bool windowOnScreen()
{
    const QWidget* help = rt::ui::helpBrowser();
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && w != help && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
            return true;
    }
    return false;
}

// Ends the run's event loop once the last window has gone: every time a
// top-level window hides, closes or is deleted, a check follows when the
// events of that step are done.
class LastWindowWatch : public QObject {
public:
    explicit LastWindowWatch(QEventLoop& loop) : loop_(loop) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if ((t == QEvent::Hide || t == QEvent::Close || t == QEvent::DeferredDelete) && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow())
            QTimer::singleShot(0, &loop_, [this] {
                if (!windowOnScreen())
                    loop_.quit();
            });
        return false;
    }

private:
    QEventLoop& loop_;
};

}  // namespace

QIcon programIcon() { return rt::ui::iconOfPictures(QStringLiteral(":/app/icon")); }

int startApplication(const QStringList& arguments)
{
    rt::setUpProcess();
    // Every window takes the program's own icon: the main window, each
    // sheet's frame and title bar, the dialogs.
    QApplication::setWindowIcon(programIcon());
    loadLibraries();
    rt::Object* application = rt::create(QStringLiteral("a_orvex"));
    if (!application) {
        std::fprintf(stderr, "ticketry: the application object a_orvex is not there\n");
        return 1;
    }
    application->triggerEvent(QStringLiteral("open"), {arguments.mid(1).join(QLatin1Char(' '))});
    // The run's event loop, until its last window has gone.
    if (windowOnScreen()) {
        QEventLoop loop;
        LastWindowWatch watch(loop);
        loop.exec();
    }
    rt::ui::closeHelpBrowser();
    application->triggerEvent(QStringLiteral("close"));
    rt::destroy(application);
    return 0;
}

}  // namespace ticketry
