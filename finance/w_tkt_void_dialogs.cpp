// The two void dialogs, created by name by the void sheet.
#include "finance/w_tkt_blank_waste.h"
#include "finance/w_tkt_take_waste.h"

#include "runtime/object.h"

RT_REGISTER_CLASS(w_tkt_blank_waste)
RT_REGISTER_CLASS(w_tkt_take_waste)
