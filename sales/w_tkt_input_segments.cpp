// The sale entry's segment grid dw_seg.
#include "sales/w_tkt_input.h"

void w_tkt_input::dw_seg_constructor() {}

void w_tkt_input::dw_seg_qarn_after_insert(qint32 row) { dw_seg->qarn_after_insert(row); }

void w_tkt_input::dw_seg_qarn_after_add(qint32 row) { dw_seg->qarn_after_add(row); }

void w_tkt_input::dw_seg_qarn_after_delete(qint32 deletedrow) { dw_seg->qarn_after_delete(deletedrow); }

void w_tkt_input::cb_seg_i_clicked() {}

void w_tkt_input::cb_seg_d_clicked() {}
