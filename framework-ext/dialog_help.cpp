/*
 * Maps old help names to the installed pages and opens them, with F1 in a dialog leading to the
 * selected tab's topic.
 */
#include "framework-ext/dialog_help.h"

#include "runtime/paths.h"
#include "runtime/ui/misc.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/visual.h"

#include <QFileInfo>

QString installed_help_file(const QString& name)
{
    QString file = name;
    // Both suffixes have four characters: "Guide.HLP" is cut to "Guide" and becomes "Guide.html".
    if (file.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive)
        || file.endsWith(QLatin1String(".hlp"), Qt::CaseInsensitive))
        file = file.left(file.size() - 4) + QStringLiteral(".html");
    // No separator is added, so the folder has to end with one.
    return rt::installFolder() + file;
}

bool show_installed_help(const QString& name, const QString& keyword)
{
    const QString help = installed_help_file(name);
    // A missing file or a folder stops here, before the viewer is asked.
    return QFileInfo(help).isFile() && rt::ui::showHelp(help, keyword) == 1;
}

QString dialog_help_file() { return installed_help_file(QStringLiteral("qarnhlp.chm")); }

bool dialog_help_key(int key, const rt::ui::Tab* tab)
{
    if (key != rt::ui::keys::F1)
        return false;
    const rt::ui::TabPage* page = tab ? tab->page(tab->selectedTab()) : nullptr;
    return show_installed_help(QStringLiteral("qarnhlp.chm"), page ? page->text().trimmed() : QString());
}
