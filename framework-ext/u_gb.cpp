/*
 * Registers the group box in both its framework and application classes.
 */
#include "framework-ext/u_gb.h"

RT_REGISTER_CLASS(qarn_u_gb)
RT_REGISTER_CLASS(u_gb)
