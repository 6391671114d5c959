/*
 * Registers qarn_n_wsvr_timerclose and its descendant n_wsvr_timerclose with the runtime together.
 */
#include "framework-ext/n_wsvr_timerclose.h"

RT_REGISTER_CLASS(qarn_n_wsvr_timerclose)
RT_REGISTER_CLASS(n_wsvr_timerclose)
