/*
 * Registers the datastore in both its framework and application classes.
 */
#include "framework-ext/n_ds.h"

RT_REGISTER_CLASS(qarn_n_ds)
RT_REGISTER_CLASS(n_ds)
