/*
 * Registers the context-information classes qarn_n_cxinfo and n_cxinfo with the runtime.
 */
#include "framework-ext/n_cxinfo.h"

RT_REGISTER_CLASS(qarn_n_cxinfo)
RT_REGISTER_CLASS(n_cxinfo)
