/*
 * Registers the vertical splitter bar in its framework and application classes.
 */
#include "framework-ext/u_vert.h"

RT_REGISTER_CLASS(qarn_u_vert)
RT_REGISTER_CLASS(u_vert)
