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

// The shell's one way to report a failed statement on sqlca: an entry of the
// database-error log (gnv_app.inv_dberrorlog's qarn_sqlerror_log, with the
// transaction's error and the statement text as given: "?" placeholders,
// never values), when gnv_app is valid and that log is on; nothing else.
void of_log_sqlca_error(const QString& as_statement);

// The connection kept after the start-up: `tr` (sqlca) reconnects a
// connection it finds lost before the next statement outside a transaction,
// once per turn of the event loop (rt::Transaction::setReconnecting), and
// an attempt that fails is told under "错误信息": "与数据库服务器 <ServerName>
// 的连接已断开，重新连接没有成功！！\r\n请检查网络和数据库服务器后再试！！",
// as the server's one message of the operator's action (qarn_tell_unreachable,
// framework/app/qarn_unreachable.h: not when that action has been told
// already); the statement then fails as it would without a connection.
void shell_keep_connected(n_tr& tr);

// The application's idle time-out of an operator's session: 300 seconds,
// whose callback does nothing (the application's idle event has no work of
// its own). The main window arms it after the login, the lock screen again
// when it closes.
void of_arm_idle();
