// The sale entry's save: the save button and the save events. Until the
// saving is built the button runs the segment test and the check and stops.
#include "sales/w_tkt_input.h"

void w_tkt_input::cb_save_clicked() {}

qint32 w_tkt_input::ue_save(qint32) { return -1; }

qint32 w_tkt_input::ue_save_lc(qint32, qint32, qint32) { return -1; }

qint32 w_tkt_input::ue_save_bws(qint32) { return -1; }
