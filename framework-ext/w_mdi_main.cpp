/*
 * Registers the framework's frame class and its application-side subclass with the runtime.
 */
#include "framework-ext/w_mdi_main.h"

RT_REGISTER_CLASS(qarn_w_mdi_main)
RT_REGISTER_CLASS(w_mdi_main)
