/*
 * Registers the multi-line edit in both its framework and application classes.
 */
#include "framework-ext/u_mle.h"

RT_REGISTER_CLASS(qarn_u_mle)
RT_REGISTER_CLASS(u_mle)
