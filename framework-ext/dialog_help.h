// The help key of the two DataWindow dialogs (w_dwsvr, w_dwpropertites): one
// place for both.
//
// dialog_help_file(): the framework's help file in the installation folder
// (rt::installFolder(), runtime/paths.h), "qarnhlp.html": help named as a
// ".chm" file is the ".html" file of the same name shipped there.
//
// dialog_help_key(key): on F1 (rt::ui::keys::F1) opens that file in the help
// viewer (rt::ui::showHelp: no shell, the whole path one argument, blanks
// included) and does not wait for it; true when the viewer started. Only an
// existing file in the installation folder is opened: when it is not there
// nothing opens, nothing is said and no bare name is tried in the current
// folder. Every other key: nothing, false.
#pragma once

#include <QString>

QString dialog_help_file();
bool dialog_help_key(int key);
