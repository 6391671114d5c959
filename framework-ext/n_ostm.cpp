/*
 * Registers the OLE stream classes qarn_n_ostm and n_ostm with the runtime.
 */
#include "framework-ext/n_ostm.h"

RT_REGISTER_CLASS(qarn_n_ostm)
RT_REGISTER_CLASS(n_ostm)
