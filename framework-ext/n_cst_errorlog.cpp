/*
 * Registers the error log in both its framework and application classes.
 */
#include "framework-ext/n_cst_errorlog.h"

RT_REGISTER_CLASS(qarn_n_cst_errorlog)
RT_REGISTER_CLASS(n_cst_errorlog)
