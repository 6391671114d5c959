/*
 * Registers the nonvisual base qarn_n_base and its descendant n_base together.
 */
#include "framework-ext/n_base.h"

RT_REGISTER_CLASS(qarn_n_base)
RT_REGISTER_CLASS(n_base)
