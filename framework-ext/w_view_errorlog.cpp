/*
 * Registers the framework's error log window and its application-side subclass.
 */
#include "framework-ext/w_view_errorlog.h"

RT_REGISTER_CLASS(qarn_w_view_errorlog)
RT_REGISTER_CLASS(w_view_errorlog)
