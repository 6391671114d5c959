// The application's global variables, declared by the application object
// a_orvex and visible to every library above the shell.
#pragma once

#include "framework-ext/n_tr.h"

#include <QPointer>

// The one database transaction of the application. a_orvex creates it
// before anything else and destroys it last (its destruction ends the open
// transaction and disconnects); null outside that life. Business code and
// the shell's global functions read and write through it; tests point it at
// their own transaction.
extern QPointer<n_tr> sqlca;

// employee.login_num of the logged-in operator, set by the login; read by
// nothing else.
extern qint32 gi_login_num;
