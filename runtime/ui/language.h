// The program's language for what Qt itself shows: Chinese (zh_CN) whatever
// the machine's locale, as every text of the program's own is Chinese.
//
// useProgramLanguage(), once the QApplication stands (the programs' main(),
// the visual tests' main; a second call does nothing):
// - makes zh_CN the default locale (the names of file types, and what Qt
//   formats with the default locale);
// - installs Qt's own catalog "qtbase_zh_CN.qm" from
//   QLibraryInfo::path(QLibraryInfo::TranslationsPath) (the Debian package
//   qt6-translations-l10n): the standard dialogs (file, print, printer
//   properties), Qt's own question boxes and buttons, the context menus of
//   edits and scroll bars, a sheet's window menu;
// - answers the few texts that catalog still files under an older context
//   (the file types "Folder", "Drive" ...) from that context;
// - lists sizes and dates in every file dialog (the program's and those Qt
//   opens itself, as the print dialog's output file) in zh_CN: Qt's file
//   list formats them with the machine's locale.
// Returns false when the catalog cannot be loaded: Qt's texts then stay
// English and the program goes on.
#pragma once

#include "runtime/export.h"

namespace rt::ui {

RT_EXPORT bool useProgramLanguage();

}  // namespace rt::ui
