/*
 * Registers the transaction object classes qarn_n_tr and n_tr with the runtime.
 */
#include "framework-ext/n_tr.h"

RT_REGISTER_CLASS(qarn_n_tr)
RT_REGISTER_CLASS(n_tr)
