/*
 * Registers the framework's popup window and its application-side subclass with the runtime.
 */
#include "framework-ext/w_popup.h"

RT_REGISTER_CLASS(qarn_w_popup)
RT_REGISTER_CLASS(w_popup)
