/*
 * Registers the framework's message box and its application-side subclass with the runtime.
 */
#include "framework-ext/w_msgbox.h"

RT_REGISTER_CLASS(qarn_w_msgbox)
RT_REGISTER_CLASS(w_msgbox)
