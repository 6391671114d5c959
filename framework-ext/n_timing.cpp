/*
 * Registers the timer object classes qarn_n_timing and n_timing with the runtime.
 */
#include "framework-ext/n_timing.h"

RT_REGISTER_CLASS(qarn_n_timing)
RT_REGISTER_CLASS(n_timing)
