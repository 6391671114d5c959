/*
 * Registers the framework's narrow main window and its application-side subclass.
 */
#include "framework-ext/w_oicq_main.h"

RT_REGISTER_CLASS(qarn_w_oicq_main)
RT_REGISTER_CLASS(w_oicq_main)
