#include "shell/orvex_globals.h"

QPointer<n_tr> sqlca;
qint32 gi_login_num = 0;
