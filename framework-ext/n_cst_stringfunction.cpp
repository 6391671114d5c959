/*
 * Registers the string service in both its framework and application classes.
 */
#include "framework-ext/n_cst_stringfunction.h"

RT_REGISTER_CLASS(qarn_n_cst_stringfunction)
RT_REGISTER_CLASS(n_cst_stringfunction)
