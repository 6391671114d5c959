#include "framework/qarn_n_cst_appmanager.h"

// Placeholder until the database-error handler arrives: not reported.
qint32 qarn_n_cst_appmanager::qarn_dberror(rt::Object*, qint32, const QString&, const QString&, int, qint32)
{
    return 0;
}
