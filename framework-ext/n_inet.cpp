/*
 * Registers the Internet access classes qarn_n_inet and n_inet with the runtime.
 */
#include "framework-ext/n_inet.h"

RT_REGISTER_CLASS(qarn_n_inet)
RT_REGISTER_CLASS(n_inet)
