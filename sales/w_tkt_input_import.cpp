// The sale entry's booking-record import: the PNR button and the import
// events. Until the import is built they take nothing in.
#include "sales/w_tkt_input.h"

void w_tkt_input::cb_pnr_clicked() {}

void w_tkt_input::ue_res_result(const QString&, const QString&) {}

qint32 w_tkt_input::ue_pnr_info(const QString&, const QString&) { return 0; }

void w_tkt_input::ue_fill_tick() {}
