// Small platform services: the clipboard, the bell, random numbers and the
// help viewer.
#pragma once

#include "runtime/export.h"

#include <QString>

class QWidget;

namespace rt::ui {

// Clipboard text; clipboardText() gives "" when it holds no text.
RT_EXPORT QString clipboardText();
RT_EXPORT void setClipboardText(const QString& text);

RT_EXPORT void beep(int times = 1);

// rand(n): a whole number from 1 to n (n < 1 gives 0). randomize(seed)
// restarts the sequence: the same seed gives the same numbers; seed 0 seeds
// from the clock.
RT_EXPORT int rand(int n);
RT_EXPORT void randomize(unsigned seed);

// Help: opens the HTML help `file` in the help viewer without a shell, as
// one argument. The viewer is the one set with setHelpViewer(), else
// $TICKETRY_HELP_VIEWER, else xdg-open when it is installed, else the
// built-in help browser (the viewer name ":builtin"). Returns 1 when the
// viewer started (the built-in one: shows the page), -1 when the file is
// missing or nothing started.
//
// A keyword opens the page at an anchor: the index beside the help (the
// help's path with the extension ".index") maps keywords to anchors, one
// "keyword=anchor" line each (UTF-8; blank lines and lines starting with "#"
// are skipped; the keyword is compared trimmed, ASCII letters in either
// case; the anchor is trimmed, a leading "#" dropped). With an anchor the
// viewer gets the file's URL with the anchor as its fragment
// ("file:///.../orvexhelp.html#ticket-entry"); a keyword without an anchor,
// or no keyword, opens the start page: the viewer gets the plain path.
RT_EXPORT int showHelp(const QString& file, const QString& keyword = {});
// The anchor of `keyword` in the index beside `file`; "" when none.
RT_EXPORT QString helpAnchor(const QString& file, const QString& keyword);
RT_EXPORT void setHelpViewer(const QString& program);
RT_EXPORT QString helpViewer();

// The built-in help browser: one top-level window of the application,
// titled by the page's <title>, showing the page at the anchor (an element's
// id); links between local pages are followed inside it, any other link
// goes to the desktop. A later help request shows its page in the same
// window, raised and active, its text holding the keys. Asked for while a
// modal window is up (a DataWindow dialog's F1), the browser is that
// window's dialog (its transient): above it, and taking keys and the mouse
// while the modal window stays open; it is not the modal window's child and
// stays open when that closes. A browser opened over another modal window,
// or over none, is made anew. helpBrowser(): that window while it is open,
// else null; closeHelpBrowser() closes and deletes it (the program's end:
// the help it opened goes with it).
inline const QString kBuiltinHelpViewer = QStringLiteral(":builtin");
RT_EXPORT QWidget* helpBrowser();
RT_EXPORT void closeHelpBrowser();

}  // namespace rt::ui
