// The sale entry's browse-and-modify, "&B 浏览修改" (cb_bws).
#include "sales/w_tkt_input.h"

void w_tkt_input::cb_bws_clicked() {}
