// The sale entry's form reset, "&N 新机票" (cb_reset).
#include "sales/w_tkt_input.h"

void w_tkt_input::cb_reset_clicked() {}
