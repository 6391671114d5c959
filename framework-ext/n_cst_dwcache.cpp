/*
 * Registers the DataWindow cache in both its framework and application classes.
 */
#include "framework-ext/n_cst_dwcache.h"

RT_REGISTER_CLASS(qarn_n_cst_dwcache)
RT_REGISTER_CLASS(n_cst_dwcache)
