/*
 * Registers the check box in both its framework and application classes.
 */
#include "framework-ext/u_cbx.h"

RT_REGISTER_CLASS(qarn_u_cbx)
RT_REGISTER_CLASS(u_cbx)
