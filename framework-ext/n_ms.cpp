/*
 * Registers the mail session classes qarn_n_ms and n_ms with the runtime.
 */
#include "framework-ext/n_ms.h"

RT_REGISTER_CLASS(qarn_n_ms)
RT_REGISTER_CLASS(n_ms)
