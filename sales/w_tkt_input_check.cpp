// The sale entry's ticket and customer check, the hidden button
// cb_pass_check that the save runs.
#include "sales/w_tkt_input.h"

void w_tkt_input::cb_pass_check_constructor() { cb_pass_check->setVisible(false); }

long w_tkt_input::cb_pass_check_clicked() { return -1; }
