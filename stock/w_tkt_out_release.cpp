// "&F 外用票发放" of w_tkt_out: the listed tickets go to a peer agency (a
// customer company with if_competition "Y", chosen in ddlb_5 or found with
// "&G 公司查找"), all or nothing.
//
// The click checks its rule again (a company chosen, the waiting list not
// empty). Every listed row must be in stock and have its twin (as for the
// self-use issue); after the question ("机票张数：n ... 是否确定领票？" with the
// range as listed, 取消 by default) dw_2 shows the listed rows and each
// row and its twin get status "N", category "T", the company, the operator
// and one server time read once for the run; the twin also takes the remark
// as typed. The twin's UPDATEs (comparing the status as read), one "FANG"
// line per ticket and one checked commit form one transaction; any failure
// rolls it all back and is reported, and only a committed release empties
// dw_1 and says "放票成功！".
#include "stock/w_tkt_out.h"

#include "framework-ext/n_cst_appmanager.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "shell/serverclock.h"

namespace {

const QString kReleaseNotice = QStringLiteral("提示信息");

}  // namespace

void w_tkt_out::cb_3_clicked()
{
    if (!applyReleaseRule() || !rt::isValid(sqlca.data()) || !ids_tkt_status_log)
        return;
    const std::vector<std::pair<QString, rt::Value>> values = {
        {QStringLiteral("tkt_status"), rt::Value(QStringLiteral("N"))},
        {QStringLiteral("co_no_take"), rt::Value(listValue(ddlb_5, QStringLiteral("co_no")).toString())},
        {QStringLiteral("cplb"), rt::Value(QStringLiteral("T"))},
    };
    if (of_take(QStringLiteral("FANG"), values, of_take_userid(), QString()))
        of_messagebox(kReleaseNotice, QStringLiteral("放票成功！"));
}

void w_tkt_out::cb_cono_clicked()
{
    const rt::Value current = listValue(ddlb_5, QStringLiteral("co_no"));
    rt::ui::openWithParm(QStringLiteral("w_find_co_no"), rt::Value(current.isNull() ? QString() : current.toString()));
    rt::Message* message = rt::message();
    const QString answer = message ? message->stringParm() : QString();
    if (message && !message->stringParm().isNull() && answer != QLatin1String("cancel")) {
        // The answer is compared as a value, never put into an expression.
        long found = 0;
        if (ids_co_no_th) {
            const long rows = ids_co_no_th->rowCount();
            for (long r = 1; r <= rows && found == 0; ++r)
                if (rt::trim(ids_co_no_th->getItemString(r, QStringLiteral("co_no"))) == rt::trim(answer))
                    found = r;
        }
        if (found > 0)
            ddlb_5->of_selectitem(int(found));
        cb_3->setEnabled(true);  // the click checks its rule again
    }
    cb_3->setFocus();
}
