#include "framework-ext/w_dwsvr.h"

#include "runtime/paths.h"
#include "runtime/ui/misc.h"
#include "runtime/ui/visual.h"

#include <QFileInfo>

QString w_dwsvr::helpFile() { return rt::installFolder() + QStringLiteral("qarnhlp.html"); }

qint32 w_dwsvr::key(int key, quint32 keyflags)
{
    const qint32 result = qarn_w_dwsvr::key(key, keyflags);
    if (key == rt::ui::keys::F1) {
        const QString help = helpFile();
        if (QFileInfo(help).isFile())
            rt::ui::showHelp(help);
    }
    return result;
}
