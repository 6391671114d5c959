/*
 * Registers the data pipeline classes qarn_n_pl and n_pl with the runtime.
 */
#include "framework-ext/n_pl.h"

RT_REGISTER_CLASS(qarn_n_pl)
RT_REGISTER_CLASS(n_pl)
