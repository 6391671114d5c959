// The reply-error test of the reservation system's answers.
//
//   uf_check_rtn_error(as_buf) -> boolean: true when `as_buf` contains one of
//       the texts of the table rtn_error (read whole through dw_rtn_error on
//       sqlca at every call, nothing cached). Each stored text is trimmed of
//       blanks and compared without regard to the case of ASCII letters,
//       anywhere in the reply. A null reply, an empty table or a failed read
//       (the datastore reports its database error itself) give false, with
//       no message. A stored text that is null, empty or only blanks matches
//       no reply: an empty text would otherwise mark every reply an error.
//   Registered by name (one string argument; null or missing: false).
#pragma once

#include <QString>

bool uf_check_rtn_error(const QString& as_buf);
