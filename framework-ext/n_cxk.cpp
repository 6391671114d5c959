/*
 * Registers the context-keyword classes qarn_n_cxk and n_cxk with the runtime.
 */
#include "framework-ext/n_cxk.h"

RT_REGISTER_CLASS(qarn_n_cxk)
RT_REGISTER_CLASS(n_cxk)
