// The sale entry's customer number: entry, finder and fill.
#include "sales/w_tkt_input.h"

void w_tkt_input::cb_co_no_constructor() {}

void w_tkt_input::cb_co_no_fill_constructor() { cb_co_no_fill->setEnabled(false); }

void w_tkt_input::cb_co_no_clicked() {}

void w_tkt_input::cb_co_no_fill_clicked() {}

qint32 w_tkt_input::sle_co_no_qarn_editchanged() { return 0; }

qint32 w_tkt_input::sle_co_no_modified() { return 0; }
