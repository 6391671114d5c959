/*
 * Registers the dynamic SQL description area classes qarn_n_dda and n_dda.
 */
#include "framework-ext/n_dda.h"

RT_REGISTER_CLASS(qarn_n_dda)
RT_REGISTER_CLASS(n_dda)
