// Small platform services: the clipboard, the bell, random numbers and the
// help viewer.
#pragma once

#include <QString>

namespace rt::ui {

// Clipboard text; clipboardText() gives "" when it holds no text.
QString clipboardText();
void setClipboardText(const QString& text);

void beep(int times = 1);

// rand(n): a whole number from 1 to n (n < 1 gives 0). randomize(seed)
// restarts the sequence: the same seed gives the same numbers; seed 0 seeds
// from the clock.
int rand(int n);
void randomize(unsigned seed);

// Help: opens `file` in the help viewer without a shell, the path (and the
// topic, when given) passed as single arguments. The viewer is the one set
// with setHelpViewer(), else $TICKETRY_HELP_VIEWER, else xdg-open. Returns
// 1 when the viewer started, -1 when the file is missing or nothing started.
int showHelp(const QString& file, const QString& topic = {});
void setHelpViewer(const QString& program);
QString helpViewer();

}  // namespace rt::ui
