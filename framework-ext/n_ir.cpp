/*
 * Registers the Internet result receiver classes qarn_n_ir and n_ir together.
 */
#include "framework-ext/n_ir.h"

RT_REGISTER_CLASS(qarn_n_ir)
RT_REGISTER_CLASS(n_ir)
