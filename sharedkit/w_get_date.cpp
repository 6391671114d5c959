/*
 * Gives the framework's date-range dialog this class's own layout name.
 */
#include "sharedkit/w_get_date.h"

RT_REGISTER_CLASS(w_get_date)

w_get_date::w_get_date(QObject* parent) : w_getdate(QStringLiteral("w_get_date"), parent) {}
