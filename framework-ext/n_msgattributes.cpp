/*
 * Registers the message-box parameter object in its framework and application classes.
 */
#include "framework-ext/n_msgattributes.h"

RT_REGISTER_CLASS(qarn_n_msgattributes)
RT_REGISTER_CLASS(n_msgattributes)
