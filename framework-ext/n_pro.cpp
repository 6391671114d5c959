/*
 * Registers the profiling base classes qarn_n_pro and n_pro with the runtime.
 */
#include "framework-ext/n_pro.h"

RT_REGISTER_CLASS(qarn_n_pro)
RT_REGISTER_CLASS(n_pro)
