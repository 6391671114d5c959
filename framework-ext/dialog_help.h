// Help files of the installation folder, and the help key of the two
// DataWindow dialogs (w_dwsvr, w_dwpropertites): one place for all.
//
// installed_help_file(name): the help file `name` in the installation folder
// (rt::installFolder(), runtime/paths.h); a name ending in ".chm" or ".hlp"
// (any case) is the ".html" file of the same base name shipped there.
// show_installed_help(name): opens that file in the help viewer
// (rt::ui::showHelp: no shell, the whole path one argument, blanks included)
// without waiting for it; true when the viewer started. With a keyword the
// page opens at the keyword's anchor from the index beside the help
// ("<name>.index", rt::ui::helpAnchor); without one, at its start. Only an existing file
// in the installation folder is opened: when it is not there nothing opens,
// nothing is said and no bare name is tried in the current folder.
//
// dialog_help_file(): the framework's help file, "qarnhlp.chm", that is
// "qarnhlp.html" in the installation folder.
// dialog_help_key(key, tab): on F1 (rt::ui::keys::F1) shows that file as
// show_installed_help does, at the keyword of the tab's selected page (its
// text, the page caption the dialog shows); with no tab, or no page chosen,
// at the start of the file. True when the viewer started. Every other key:
// nothing, false.
#pragma once

#include <QString>

namespace rt::ui {
class Tab;
}

QString installed_help_file(const QString& name);
bool show_installed_help(const QString& name, const QString& keyword = {});

QString dialog_help_file();
bool dialog_help_key(int key, const rt::ui::Tab* tab = nullptr);
