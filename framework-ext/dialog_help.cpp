#include "framework-ext/dialog_help.h"

#include "runtime/paths.h"
#include "runtime/ui/misc.h"
#include "runtime/ui/visual.h"

#include <QFileInfo>

QString dialog_help_file() { return rt::installFolder() + QStringLiteral("qarnhlp.html"); }

bool dialog_help_key(int key)
{
    if (key != rt::ui::keys::F1)
        return false;
    const QString help = dialog_help_file();
    return QFileInfo(help).isFile() && rt::ui::showHelp(help) == 1;
}
