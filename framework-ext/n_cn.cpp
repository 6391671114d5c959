/*
 * Registers the connection base qarn_n_cn and its descendant n_cn together.
 */
#include "framework-ext/n_cn.h"

RT_REGISTER_CLASS(qarn_n_cn)
RT_REGISTER_CLASS(n_cn)
