// The launcher: loads the application's libraries by name and starts the
// application object of the shell. Until the shell's application object is
// built, it opens the embedded database (created and brought up to date on
// the first run) and shows a bare main window.
#include "runtime/dbsettings.h"
#include "runtime/object.h"
#include "runtime/paths.h"
#include "runtime/schema.h"
#include "runtime/transaction.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QMainWindow>
#include <QStatusBar>
#include <cstdio>

namespace {

// The application's libraries, loaded in this order; each registers its
// classes and functions by name while it loads. A library that is not built
// yet is passed over.
const char* const kLibraries[] = {"framework", "shell", "sharedkit", "customers", "stock",
                                  "sales",     "finance", "stats",   "profit"};

void loadLibraries()
{
    for (const char* name : kLibraries) {
        const QString path = rt::appFolder() + QLatin1String("lib") + QLatin1String(name) + QLatin1String(".so");
        if (QFile::exists(path)) {
            QLibrary lib(path);
            lib.setLoadHints(QLibrary::ExportExternalSymbolsHint);
            if (!lib.load())
                std::fprintf(stderr, "%s\n", qPrintable(lib.errorString()));
        }
    }
}

// The embedded database: the SQLite file in the data folder.
QString openEmbeddedDatabase(rt::Transaction& tr)
{
    rt::DatabaseSettings settings;
    settings.load();
    tr.setDatabase(settings.database);
    tr.setServerName(QStringLiteral("sqlite:ticketry.db"));
    tr.setAutoCommit(false);
    if (tr.connect() != 0)
        return QStringLiteral("连接数据库失败！！！ ") + tr.sqlErrText();
    const rt::Schema schema = rt::Schema::builtIn();
    if (schema.upgrade(tr) != 0)
        return QStringLiteral("数据库升级失败：") + tr.sqlErrText();
    return QStringLiteral("数据库：%1%2（版本 %3）")
        .arg(rt::dataFolder(), QStringLiteral("ticketry.db"))
        .arg(rt::Schema::currentVersion(tr));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ticketry"));
    loadLibraries();

    // The shell's application object, once it is there, runs the program.
    if (rt::Object* application = rt::create(QStringLiteral("a_orvex"))) {
        application->triggerEvent(QStringLiteral("open"), {QApplication::arguments().join(QLatin1Char(' '))});
        const int code = app.exec();
        application->triggerEvent(QStringLiteral("close"));
        rt::destroy(application);
        return code;
    }

    auto* tr = rt::create<rt::Transaction>();
    const QString status = openEmbeddedDatabase(*tr);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ticketry"));
    auto* label = new QLabel(QStringLiteral("ticketry"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.statusBar()->showMessage(status);
    window.resize(800, 600);
    window.show();
    const int code = app.exec();
    rt::destroy(tr);
    return code;
}
