// vaultsetup: puts the application's database in place on its server, or
// records the server on a client (dbsetup/w_vaultsetup.h). Works in the
// folder given with --dir, else in the program's own folder.
#include "dbsetup/setuptool.h"
#include "dbsetup/w_vaultsetup.h"

#include "runtime/object.h"
#include "runtime/ui/windows.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vaultsetup"));
    auto* w = rt::create<w_vaultsetup>();
    w->setFolder(vaultsetup::toolFolder(QApplication::arguments()));
    if (rt::ui::open(w) != 1 || !w->isOpen())
        return 0;
    return QApplication::exec();
}
