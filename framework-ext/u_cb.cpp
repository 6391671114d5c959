/*
 * Registers the command button in both its framework and application classes.
 */
#include "framework-ext/u_cb.h"

RT_REGISTER_CLASS(qarn_u_cb)
RT_REGISTER_CLASS(u_cb)
