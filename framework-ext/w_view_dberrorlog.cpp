/*
 * Registers the framework's database-error log window and its application-side subclass.
 */
#include "framework-ext/w_view_dberrorlog.h"

RT_REGISTER_CLASS(qarn_w_view_dberrorlog)
RT_REGISTER_CLASS(w_view_dberrorlog)
