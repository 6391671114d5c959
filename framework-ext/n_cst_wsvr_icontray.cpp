/*
 * Registers qarn_n_cst_wsvr_icontray and its descendant n_cst_wsvr_icontray with the runtime
 * together.
 */
#include "framework-ext/n_cst_wsvr_icontray.h"

RT_REGISTER_CLASS(qarn_n_cst_wsvr_icontray)
RT_REGISTER_CLASS(n_cst_wsvr_icontray)
