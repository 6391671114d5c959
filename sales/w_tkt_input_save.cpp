// The sale entry's save: the save button and the save events. Until the
// saving is built the button refuses a sale without segments ("无航段？"),
// runs the check (cb_pass_check, which asks its closing question) and stops
// there, whatever the answer: nothing is written.
#include "sales/w_tkt_input.h"

#include "runtime/events.h"

void w_tkt_input::cb_save_clicked()
{
    if (!dw_seg)
        return;
    if (dw_seg->rowCount() < 1) {
        of_messagebox(QStringLiteral("提示信息"), QStringLiteral("无航段？"));
        return;
    }
    const std::optional<rt::Value> checked = cb_pass_check->triggerEvent(QStringLiteral("clicked"));
    const long result = checked && !checked->isNull() ? checked->toLong() : 0;
    if (result != 0)
        return;
}

qint32 w_tkt_input::ue_save(qint32) { return -1; }

qint32 w_tkt_input::ue_save_lc(qint32, qint32, qint32) { return -1; }

qint32 w_tkt_input::ue_save_bws(qint32) { return -1; }
