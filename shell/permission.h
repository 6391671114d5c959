// Whether the logged-in operator holds one function of the permission
// catalogue (qxb): a grant row in czyqxb for the operator number of gnv_app
// (of_get_userid), application id 1 and the function number al_id.
//
// of_super_permission(al_id): true when such a row exists. The count runs
// on sqlca with bound values. False without a valid gnv_app or sqlca, and on
// a failed statement, which is written to the database-error log
// (of_log_sqlca_error, with the statement's "?" placeholders); no message.
// It ends its own read with a rollback only when sqlca holds no pending
// writes (rt::Transaction::hasPendingWrites): a caller's uncommitted changes
// are never discarded, and a failed statement inside the caller's
// transaction is left for the caller to roll back.
//
// By name: "of_super_permission" (long) -> boolean.
#pragma once

#include <QtGlobal>

bool of_super_permission(qint32 al_id);
