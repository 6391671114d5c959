/*
 * Holds the tab's bind_basic step, which connects no events.
 */
#include "framework/qarn_u_tab_dwproperties.h"

void qarn_u_tab_dwproperties::bind_basic() {}
