/*
 * Registers the base window in both its framework and application classes.
 */
#include "framework-ext/w_base.h"

RT_REGISTER_CLASS(qarn_w_base)
RT_REGISTER_CLASS(w_base)
