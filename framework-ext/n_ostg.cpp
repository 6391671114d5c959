/*
 * Registers the OLE storage classes qarn_n_ostg and n_ostg with the runtime.
 */
#include "framework-ext/n_ostg.h"

RT_REGISTER_CLASS(qarn_n_ostg)
RT_REGISTER_CLASS(n_ostg)
