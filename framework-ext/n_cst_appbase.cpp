/*
 * Registers the base service in both its framework and application classes.
 */
#include "framework-ext/n_cst_appbase.h"

RT_REGISTER_CLASS(qarn_n_cst_appbase)
RT_REGISTER_CLASS(n_cst_appbase)
