/*
 * Registers the dynamic SQL staging area classes qarn_n_dsa and n_dsa.
 */
#include "framework-ext/n_dsa.h"

RT_REGISTER_CLASS(qarn_n_dsa)
RT_REGISTER_CLASS(n_dsa)
