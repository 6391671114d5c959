/*
 * Registers the error object classes qarn_n_err and n_err with the runtime.
 */
#include "framework-ext/n_err.h"

RT_REGISTER_CLASS(qarn_n_err)
RT_REGISTER_CLASS(n_err)
