/*
 * Registers the context-service base classes qarn_n_srv and n_srv together.
 */
#include "framework-ext/n_srv.h"

RT_REGISTER_CLASS(qarn_n_srv)
RT_REGISTER_CLASS(n_srv)
