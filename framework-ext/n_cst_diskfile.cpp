/*
 * Registers the disk-file service in both its framework and application classes.
 */
#include "framework-ext/n_cst_diskfile.h"

RT_REGISTER_CLASS(qarn_n_cst_diskfile)
RT_REGISTER_CLASS(n_cst_diskfile)
