/*
 * Registers the framework's response window and its application-side subclass with the runtime.
 */
#include "framework-ext/w_response.h"

RT_REGISTER_CLASS(qarn_w_response)
RT_REGISTER_CLASS(w_response)
