/*
 * Registers the trace-file tree model classes qarn_n_tct and n_tct together.
 */
#include "framework-ext/n_tct.h"

RT_REGISTER_CLASS(qarn_n_tct)
RT_REGISTER_CLASS(n_tct)
