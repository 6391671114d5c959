/*
 * Registers the OLE automation classes qarn_n_oo and n_oo with the runtime.
 */
#include "framework-ext/n_oo.h"

RT_REGISTER_CLASS(qarn_n_oo)
RT_REGISTER_CLASS(n_oo)
