/*
 * Registers the custom visual object in its framework and application classes.
 */
#include "framework-ext/u_base.h"

RT_REGISTER_CLASS(qarn_u_base)
RT_REGISTER_CLASS(u_base)
