// vaultsetup: puts the application's database in place on its server, or
// records the server on a client (dbsetup/w_vaultsetup.h). Works in the
// folder given with --dir, else in the program's own folder; ends when its
// window closes.
#include "dbsetup/w_vaultsetup.h"

#include "runtime/ui/language.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vaultsetup"));
    rt::ui::useProgramLanguage();
    return runTool(QApplication::arguments());
}
