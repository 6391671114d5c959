/*
 * Registers the list view in both its framework and application classes.
 */
#include "framework-ext/u_lv.h"

RT_REGISTER_CLASS(qarn_u_lv)
RT_REGISTER_CLASS(u_lv)
