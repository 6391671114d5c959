// The file-name dialogs of the platform: asking the operator for a file to
// write.
//
// Filters come in the platform's form, one string of description and
// pattern pairs separated by commas, several patterns of one pair separated
// by ';':
//     "Text Files (*.TXT),*.TXT, All Files (*.*), *.*"
// Patterns match regardless of letter case; "*.*" is every file. The first pair is the one
// chosen when the dialog opens; an empty filter shows every file.
#pragma once

#include "runtime/export.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace rt::ui {

// The description and pattern pairs as the dialogs show them ("Text Files
// (*.TXT *.txt)"); a pair without a pattern is dropped.
RT_EXPORT QStringList fileDialogFilters(const QString& filter);

// The save-file dialog, titled `title`, starting at `pathName` (a folder or
// a file; empty: the current folder). When the operator confirms a name,
// pathName becomes its full path and fileName the bare name; `extension`
// (without the dot) is appended to a name typed without one. The dialog
// does not ask about overwriting: the caller does that when it matters.
// 1 when a name was chosen, 0 when the dialog was cancelled (pathName and
// fileName unchanged).
RT_EXPORT int getFileSaveName(const QString& title, QString& pathName, QString& fileName, const QString& extension = {},
                              const QString& filter = {}, QWidget* parent = nullptr);

}  // namespace rt::ui
