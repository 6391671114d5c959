/*
 * Registers the navigation bar in both its framework and application classes.
 */
#include "framework-ext/u_dw_outlookbar.h"

RT_REGISTER_CLASS(qarn_u_dw_outlookbar)
RT_REGISTER_CLASS(u_dw_outlookbar)
