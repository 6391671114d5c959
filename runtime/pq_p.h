// libpq, the PostgreSQL client library, as the runtime reaches it: loaded
// when the first PostgreSQL connection uses it, not with the runtime, so a
// program on SQLite (the office's default) never loads it and its dozen
// libraries (Kerberos, LDAP, TLS ...). Qt's PostgreSQL driver has loaded it
// by then (it makes the connection whose handle the runtime works on).
//
// Include this header, never <libpq-fe.h>: it declares libpq's functions as
// the runtime's own (hidden), and runtime/pq.cpp defines each one the
// runtime calls as a call into the loaded library. A function used here for
// the first time needs its line in pq.cpp (else the runtime does not link).
#pragma once

#pragma GCC visibility push(hidden)
#include <libpq-fe.h>
#pragma GCC visibility pop
