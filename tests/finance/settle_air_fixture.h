// The airline settlement sheet's fixture: the business fixture with two
// airlines, whose items stand in the sheet's code list in this order:
//   1 "999-国航"   2 "781-东航"   3 "ZZ-无票证" (no stock code)
// the sheet opened, and helpers to stock tickets and list a range.
#pragma once

#include "support/businessfixture.h"
#include "support/queryrows.h"
#include "support/uidriver.h"

#include "finance/w_settle_air.h"
#include "runtime/decimal.h"

#include <QPointer>

namespace settletest {

class SettleAirTest : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addStockAirlines();
        addAirline(QStringLiteral("ZZ"), QStringLiteral("无票证"));
        w = openSheet<w_settle_air>();
        ASSERT_NE(w, nullptr);
    }

    // `count` stock rows of `code` from `first`, zero-filled to `width`
    // digits, ids from `id`, in `status`, settle price 0, committed.
    void stock(const char* code, qint64 first, int count, int width = 8, qint32 id = 1, const char* status = "N")
    {
        for (int k = 0; k < count; ++k)
            exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, settle_fare) "
                                "VALUES (?, ?, ?, ?, 'S', 0)"),
                 {id + k, QString::fromLatin1(code), QStringLiteral("%1").arg(first + k, width, 10, QLatin1Char('0')),
                  QString::fromLatin1(status)});
        ASSERT_COMMITS(tr());
    }

    // The range typed as the operator leaves it, then 检索.
    void retrieve(int item, const QString& start, const QString& end)
    {
        w->ddlb_1->of_selectitem(item);
        w->ddlb_1_selectionchanged(item);
        w->em_min->setText(start);
        w->em_max->setText(end);
        w->cb_check_clicked();
    }

    QStringList rows(const QString& sql) { return testsupport::queryRows(tr(), sql); }
    // The stock history as "tkt_id|type", in id order.
    QStringList history()
    {
        return rows(QStringLiteral("SELECT tkt_id, tkt_sub_type FROM tkt_status_log ORDER BY tkt_id, tkt_sub_id"));
    }
    // The shown messages as "title|text".
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : messages())
            out << m.title + QLatin1Char('|') + m.text;
        return out;
    }
    QStringList numbers() const
    {
        QStringList out;
        for (long r = 1; r <= w->dw_1->rowCount(); ++r)
            out << w->dw_1->getItemString(r, QStringLiteral("tkt_no"));
        return out;
    }
    static rt::Value dec(const char* text) { return rt::Value(*rt::Decimal::parse(text)); }

    QPointer<w_settle_air> w;
};

}  // namespace settletest
