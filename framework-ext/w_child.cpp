/*
 * Registers the child window classes qarn_w_child and w_child with the runtime.
 */
#include "framework-ext/w_child.h"

RT_REGISTER_CLASS(qarn_w_child)
RT_REGISTER_CLASS(w_child)
