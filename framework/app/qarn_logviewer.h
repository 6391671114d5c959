// What the two log viewers (application errors, database errors) share:
// their text control, reading one log file of the application folder, and
// their layout.
#pragma once

#include "framework-ext/u_mle.h"
#include "runtime/ui/window.h"

#include <optional>

// Places the viewer's read-only edit "mle_1" (both scroll bars, on top of
// the other controls) into the window.
u_mle* qarn_logviewer_create(rt::ui::Window* aw_window);

// The whole log file of the application folder as text (GBK), read by the
// rules of the program's own files (runtime/files.h): an empty text when the
// file is missing or cannot be read; the refusal in words when the name is a
// link, no regular file, or a file longer than 16 MiB; nothing without a
// valid gnv_app.
std::optional<QString> qarn_logviewer_read(const QString& as_filename);

// The edit fills the window's workspace less 10 units on every side.
void qarn_logviewer_layout(rt::ui::Window* aw_window, u_mle* amle);
