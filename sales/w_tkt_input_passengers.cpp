// The sale entry's passenger grid dw_pass.
#include "sales/w_tkt_input.h"

void w_tkt_input::dw_pass_constructor() {}

qint32 w_tkt_input::dw_pass_qarn_after_itemchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_pass->qarn_after_itemchanged(row, dwo, data);
    return 0;
}

qint32 w_tkt_input::dw_pass_editchanged(qint32 row, rt::ui::DwObjectRef* dwo, const QString& data)
{
    dw_pass->editchanged(row, dwo, data);
    return 0;
}

void w_tkt_input::dw_pass_qarn_after_insert(qint32 row) { dw_pass->qarn_after_insert(row); }

void w_tkt_input::dw_pass_qarn_after_add(qint32 row) { dw_pass->qarn_after_add(row); }

void w_tkt_input::dw_pass_qarn_after_delete(qint32 deletedrow) { dw_pass->qarn_after_delete(deletedrow); }

void w_tkt_input::cb_pass_i_clicked() {}

void w_tkt_input::cb_pass_d_clicked() {}

void w_tkt_input::ue_fill_tkt_prop() {}
