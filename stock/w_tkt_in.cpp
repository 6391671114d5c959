/*
 * Registers the sheet class with the runtime under its name.
 */
#include "stock/w_tkt_in.h"

#include "runtime/object.h"

RT_REGISTER_CLASS(w_tkt_in)
