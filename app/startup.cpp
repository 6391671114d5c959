#include "app/startup.h"

#include "runtime/object.h"
#include "runtime/paths.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLibrary>
#include <QWidget>
#include <cstdio>

namespace ticketry {

namespace {

// The application's libraries, loaded in this order. A library that is not
// built is passed over; one already loaded (linked into the caller) stays
// as it is.
const char* const kLibraries[] = {"framework", "shell", "sharedkit", "customers", "stock",
                                  "sales",     "finance", "stats",   "profit"};

void loadLibraries()
{
    for (const char* name : kLibraries) {
        const QString path = rt::appFolder() + QLatin1String("lib") + QLatin1String(name) + QLatin1String(".so");
        if (!QFile::exists(path))
            continue;
        QLibrary lib(path);
        lib.setLoadHints(QLibrary::ExportExternalSymbolsHint);
        if (!lib.load())
            std::fprintf(stderr, "%s\n", qPrintable(lib.errorString()));
    }
}

bool windowOnScreen()
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

}  // namespace

int startApplication(const QStringList& arguments)
{
    loadLibraries();
    rt::Object* application = rt::create(QStringLiteral("a_orvex"));
    if (!application) {
        std::fprintf(stderr, "ticketry: the application object a_orvex is not there\n");
        return 1;
    }
    // The loop below ends the run, not Qt's own rule.
    QApplication::setQuitOnLastWindowClosed(false);
    application->triggerEvent(QStringLiteral("open"), {arguments.mid(1).join(QLatin1Char(' '))});
    if (windowOnScreen()) {
        QEventLoop loop;
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    application->triggerEvent(QStringLiteral("close"));
    rt::destroy(application);
    return 0;
}

}  // namespace ticketry
