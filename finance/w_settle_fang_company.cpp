// The release settlement sheet's company panel: the peer agency list, the
// customer finder and the retrieval by company and take period.
#include "finance/w_settle_fang.h"

#include "finance/settlesheet.h"
#include "sharedkit/queryperiod.h"

#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"

#include <QDateTime>

// The qualified base handler runs first, then the company rule, and the focus ends in em_ds, where
// the period is typed next.
qint32 w_settle_fang::ddlb_2_selectionchanged(int index)
{
    ddlb_2->qarn_u_ddlb::selectionchanged(index);
    applyCompanyRule();
    em_ds->setFocus();
    return 0;
}

// Hands the finder the current company number, or an empty text when none is chosen, and reads the
// answer from the message object's string parameter. A null answer or "cancel" leaves the choice
// as it was; the focus moves to cb_co_check either way.
void w_settle_fang::cb_cono_clicked()
{
    const rt::Value current = listValue(ddlb_2, QStringLiteral("co_no"));
    rt::ui::openWithParm(QStringLiteral("w_find_co_no"),
                         rt::Value(current.isNull() ? QString() : rt::trim(current.toString())));
    rt::Message* message = rt::message();
    const QString answer = message ? message->stringParm() : QString();
    if (message && !answer.isNull() && answer != QLatin1String("cancel")) {
        // The answer is compared as a value, never put into an expression.
        long found = 0;
        if (ids_co_no_th) {
            const long rows = ids_co_no_th->rowCount();
            // Both sides are trimmed, so padding never hides a match, and the loop stops at the
            // first one. Without the list found stays 0 and the user gets the same notice as for
            // an unlisted company.
            for (long r = 1; r <= rows && found == 0; ++r)
                if (rt::trim(ids_co_no_th->getItemString(r, QStringLiteral("co_no"))) == rt::trim(answer))
                    found = r;
        }
        if (found > 0) {
            // The row number serves as the list index, so the items of ddlb_2 must stay in the row
            // order of ids_co_no_th.
            ddlb_2->of_selectitem(int(found));
            cb_co_check->setEnabled(true);
        } else {
            of_messagebox(QStringLiteral("提示信息"), QStringLiteral("该公司不是领票公司！！"));
        }
    }
    cb_co_check->setFocus();
}

void w_settle_fang::cb_co_check_clicked()
{
    if (!dw_1)
        return;
    const rt::Value company = listValue(ddlb_2, QStringLiteral("co_no"));
    const rt::Value startDay = em_ds->data();
    const rt::Value endDay = em_de->data();
    // Whole days: from 00:00:00 of the first to the last instant of the last.
    const rt::Value start = startDay.isNull() ? rt::Value::null(rt::Type::DateTime)
                                              : rt::Value(sk_day_start(startDay.toDate()));
    const rt::Value end = endDay.isNull() ? rt::Value::null(rt::Type::DateTime)
                                          : rt::Value(sk_day_end(endDay.toDate()));
    // cb_check_clicked lists another data object in the same dw_1, so this one has to be set
    // before the retrieval arguments are passed.
    finance::fin_settle_use_data_object(dw_1, sqlca.data(), QStringLiteral("dw_settle_fang_co_no"));
    dw_1->of_retrieve(company.isNull() ? rt::Value::null(rt::Type::String) : rt::Value(company.toString()), start, end);
    const long rows = dw_1->rowCount();
    if (rows <= 0)
        return;
    // The fill's range comes from the listed rows: the code from row 1, the lowest number from row
    // 1 and the highest from the last row. Rows 1001, 1002 and 1005 give 1001 to 1005, which
    // relies on the rows being in ticket order.
    is_pzh = rt::trim(dw_1->getItemString(1, QStringLiteral("air_code3")));
    is_phmin = rt::trim(dw_1->getItemString(1, QStringLiteral("tkt_no")));
    is_phmax = rt::trim(dw_1->getItemString(rows, QStringLiteral("tkt_no")));
    // Show the tickets' code in the ticket-code list, found by value.
    long found = 0;
    if (ids_pzh1) {
        const long codes = ids_pzh1->rowCount();
        for (long r = 1; r <= codes && found == 0; ++r)
            if (rt::trim(ids_pzh1->getItemString(r, QStringLiteral("air_code3"))) == is_pzh)
                found = r;
    }
    // Also keeps the line below from using a null ids_pzh1. Without a match the three buttons keep
    // their state.
    if (found < 1)
        return;
    ddlb_1->of_selectitem(ids_pzh1->getItemString(found, QStringLiteral("view")), 0);
    cb_co_check->setEnabled(false);
    cb_save->setEnabled(true);
    cb_fill->setEnabled(true);
}
