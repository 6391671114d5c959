// The window system's stream of events that a real press comes in.
//
// Under X a real key or button press reaches the program in one stream with
// everything the server sent it before (the window manager's focus changes
// for the window clicked, a window mapped), and carries the server's time,
// which Qt's platform keeps as its "now" and stamps what it asks of the
// server with. The kit's presses reach the program past the server: before
// each one the kit has the server send an event of its own to one of the
// program's windows (a property changed) and runs the program's events, no
// timer among them, until the platform has read it. The press then comes after everything the
// server sent before it, and the platform's time is the server's, as with a
// real press; without this, a pop-up menu opened by a click could find its
// keyboard focus taken back by a focus change still on its way. Offscreen
// there is no such stream and nothing is done. A window that goes meanwhile
// ends the wait; an event never read fails the test, naming its window.
#pragma once

class QWindow;

namespace testsupport {

// Nothing when `window` is null or has no window of the window system.
void catchUpWindowSystemTime(QWindow* window);

}  // namespace testsupport
