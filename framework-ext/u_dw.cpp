/*
 * Registers the DataWindow control in both its framework and application classes.
 */
#include "framework-ext/u_dw.h"

RT_REGISTER_CLASS(qarn_u_dw)
RT_REGISTER_CLASS(u_dw)
