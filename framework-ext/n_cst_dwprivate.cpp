/*
 * Registers the layout-file service in both its framework and application classes.
 */
#include "framework-ext/n_cst_dwprivate.h"

RT_REGISTER_CLASS(qarn_n_cst_dwprivate)
RT_REGISTER_CLASS(n_cst_dwprivate)
