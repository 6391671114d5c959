// The collection and reward payout sheets on the refund tests' small stock
// (airline 999 国航, the server's clock at 10 March 2026 15:20) with two
// payment methods (1 现金 first, 2 转账) and a sale helper that sets the
// rewards. lookUp() drives the search bar with keys and a click; entries()
// is every stored entry as "flow kind id amount"; states() the sale's
// collection and reward columns.
#pragma once

#include "refund_fixture.h"

#include "support/fieldkeys.h"
#include "support/gridui.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include "finance/w_cust_back.h"
#include "finance/w_tkt_sk.h"
#include "runtime/ui/datawindow_paint.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace collecttest {

class CollectionTest : public refundtest::RefundTest {
protected:
    void setUpFixture() override
    {
        RefundTest::setUpFixture();
        exec(QStringLiteral("INSERT INTO payment (payment_id, payment, priority) VALUES (1, '现金', 1)"));
        exec(QStringLiteral("INSERT INTO payment (payment_id, payment, priority) VALUES (2, '转账', 2)"));
        ASSERT_COMMITS(tr());
    }

    // A sold ticket 999-`number` with received 1000.00 and the rewards
    // 30 + 20 + 0 (company, person, back-rebate): 50.00 due.
    void addRewardedSale(qint32 flowId, qint32 tktId, const char* number)
    {
        addSale(flowId, tktId, number, "1000.00", "0");
        exec(QStringLiteral("UPDATE tick_saled SET bouns_co = 30, bouns_psn = 20, bonus_back = 0, co_no = 'C001', "
                            "tkt_sk_status = 'N', if_bouns_back = 'N' WHERE flow_id = ?"),
             {flowId});
        ASSERT_COMMITS(tr());
    }
    // A stored entry, committed.
    void addEntry(qint32 flowId, qint32 skId, const char* kind, const char* amount)
    {
        exec(QStringLiteral("INSERT INTO tkt_history_sk (flow_id, sk_id, sk_lb, sk_fare, emp_no, payment_id) "
                            "VALUES (?, ?, ?, ?, 'E01', 1)"),
             {flowId, skId, QString::fromLatin1(kind), money(amount)});
        ASSERT_COMMITS(tr());
    }

    template <class W> W* openCollect()
    {
        auto* w = openSheet<W>();
        testsupport::settle();
        return w;
    }

    // The ticket code picked by its first digit, the number typed, 检索
    // clicked (when the rule enables it).
    static void lookUp(w_tkt_sk* w, const QString& number)
    {
        if (w->ddlb_1->of_get_currentindex() < 1) {
            testsupport::giveFocus(w->ddlb_1->lineEdit());
            testsupport::keyClicks(w->ddlb_1->lineEdit(), QStringLiteral("9"));
        }
        QLineEdit* field = w->em_min->lineEdit();
        testsupport::giveFocus(field);
        testsupport::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(field, Qt::Key_Delete);
        testsupport::keyClicks(field, number);
        testsupport::settle();
        if (w->cb_check->isEnabled()) {
            testsupport::mouseClick(w->cb_check->widget());
            testsupport::settle();
        }
    }
    // The save button clicked.
    // 保存 clicked, the sheet brought forward first, as the clerk does from
    // the window list when another sheet lies over it (sheets of one kind
    // open in one place, so no part of the one below may show).
    static void save(w_tkt_sk* w)
    {
        if (auto* sheet = qobject_cast<QMdiSubWindow*>(w->widget()->parentWidget()))
            if (QMdiArea* area = sheet->mdiArea())
                area->setActiveSubWindow(sheet);
        testsupport::mouseClick(w->cb_save->widget());
        testsupport::settle();
    }

    QStringList entries()
    {
        return row(QStringLiteral("SELECT flow_id, sk_lb, sk_id, sk_fare FROM tkt_history_sk "
                                  "ORDER BY flow_id, sk_lb, sk_id"));
    }
    QStringList states()
    {
        return row(QStringLiteral("SELECT flow_id, tkt_sk_status, if_bouns_back, bouns_tl_fang FROM tick_saled "
                                  "ORDER BY flow_id"));
    }
    QStringList saleLog() { return stored(QStringLiteral("ticket_log"), QStringLiteral("sub_type")); }
    // The last box shown as "title|text", "" when none.
    QString lastShown() const
    {
        const QStringList all = shownTexts();
        return all.isEmpty() ? QString() : all.back();
    }
    static QStringList ids(u_dw* dw)
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r)
            out << dw->getItemString(r, QStringLiteral("sk_id"));
        return out;
    }
};

}  // namespace collecttest
