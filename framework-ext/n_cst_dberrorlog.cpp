/*
 * Registers the database-error log under both its framework and application classes.
 */
#include "framework-ext/n_cst_dberrorlog.h"

RT_REGISTER_CLASS(qarn_n_cst_dberrorlog)
RT_REGISTER_CLASS(n_cst_dberrorlog)
