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

QString releaseUserId() { return rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString(); }

}  // namespace

void w_tkt_out::cb_3_clicked()
{
    if (!applyReleaseRule() || !rt::isValid(sqlca.data()) || !ids_tkt_status_log)
        return;
    ids_tkt_status_log->reset();
    rt::dw::DataStore* listed = dw_1->dataStore();
    rt::dw::DataStore* twin = dw_take_update->dataStore();
    const long n = listed->rowCount();
    const std::optional<std::vector<long>> matched = of_match_take_twins();
    if (!matched)
        return;

    const QString code = irg_issue.code().toString();
    const QString start = rt::trim(em_min->text());
    const QString end = rt::trim(em_max->text());
    const QString question = QStringLiteral("机票张数：") + QString::number(n) + QStringLiteral("\r\n票号起止：\r\n")
                             + code + QLatin1Char('-') + start + QStringLiteral(" -- ") + code + QLatin1Char('-') + end
                             + QStringLiteral("\r\n是否确定领票？");
    if (of_messagebox(kReleaseNotice, question, rt::Icon::Question, rt::Button::OKCancel, 2) == 2)
        return;

    const QString remark = mle_cmt_f->text();
    const QString taker = listValue(ddlb_5, QStringLiteral("co_no")).toString();
    const QString user = releaseUserId();
    const rt::Value now(of_get_dt());  // one server time for the run

    dw_2->setRedraw(false);
    dw_2->reset();
    rt::dw::DataStore* released = dw_2->dataStore();
    listed->rowsCopy(1, n, rt::dw::Buffer::Primary, released, 9999, rt::dw::Buffer::Primary);
    const QString columns[] = {QStringLiteral("tkt_status"), QStringLiteral("co_no_take"),
                               QStringLiteral("emp_no_fang"), QStringLiteral("cplb"), QStringLiteral("dt_take")};
    const rt::Value values[] = {rt::Value(QStringLiteral("N")), rt::Value(taker), rt::Value(user),
                                rt::Value(QStringLiteral("T")), now};
    int releasedColumns[5];
    int twinColumns[5];
    for (int c = 0; c < 5; ++c) {
        releasedColumns[c] = released->columnIndex(columns[c]);
        twinColumns[c] = twin->columnIndex(columns[c]);
    }
    const int twinRemark = twin->columnIndex(QStringLiteral("tkt_live_cmt"));
    const int twinId = twin->columnIndex(QStringLiteral("tkt_id"));
    const rt::Value remarkValue(remark);
    for (long r = 1; r <= n; ++r) {
        const long t = (*matched)[size_t(r - 1)];
        for (int c = 0; c < 5; ++c) {
            released->setItem(r, releasedColumns[c], values[c]);
            twin->setItem(t, twinColumns[c], values[c]);
        }
        twin->setItem(t, twinRemark, remarkValue);
        const long logRow = ids_tkt_status_log->insertRow(0);
        ids_tkt_status_log->setItem(logRow, QStringLiteral("tkt_id"), twin->getItem(t, twinId));
    }
    dw_2->setRedraw(true);

    if (!of_save_take(QStringLiteral("FANG"), user, QString(), code, start, end))
        return;
    dw_1->reset();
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
