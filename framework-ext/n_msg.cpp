/*
 * Registers the message object classes qarn_n_msg and n_msg with the runtime.
 */
#include "framework-ext/n_msg.h"

RT_REGISTER_CLASS(qarn_n_msg)
RT_REGISTER_CLASS(n_msg)
