// The program's start-up, as a function: loads the application's libraries
// by name (each registers its classes and functions while it loads) and runs
// the shell's application object "a_orvex", in a process set up as every
// program of ours runs (rt::setUpProcess: a write past the file-size limit
// fails and is reported, rather than ending the program):
//
//   1. creates it (its constructor event makes the global objects);
//   2. raises its "open" event with the command line (the whole start-up:
//      services, splash, database server, login, main window);
//   3. when a window is then on screen, runs an event loop until no window
//      is left on screen (pop-up menus, tool tips and the built-in help
//      browser aside), then closes the help browser: the help the program
//      opened ends with it;
//   4. raises its "close" event and destroys it (its destructor event
//      releases the global objects).
//
// The start-up may end the program at any point through rt::halt (a
// cancelled dialog: status 0; a second copy, a start that failed or was
// refused, as a database that cannot be opened or upgraded: status 1): the
// application's close runs and the process exits, so this function does not
// return then, in the program or in a test (an end-to-end test's run that
// may halt runs in a copy of the test program, which reads the copy's exit
// status: tests/support/endtoend.h). Returns 0 after a normal end, 1 when
// there is no application object to run (the message goes to the standard
// error). Needs a QApplication; the program's main() and the end-to-end
// tests call it.
//
// The program's icon (app/icon/, each size a picture) is the application's
// window icon from the start: every window takes it.
#pragma once

#include <QIcon>
#include <QStringList>

namespace ticketry {

int startApplication(const QStringList& arguments);
QIcon programIcon();

}  // namespace ticketry
