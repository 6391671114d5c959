// The stock sheet's fixture: the business fixture with four airlines, whose
// items stand in w_tkt_in's code lists in this order:
//   1 "999-国航"   2 "781-东航"   3 "000-BSP"   4 "ZZ-无票证" (no stock code)
// and the sheet opened. Keys go in with support/fieldkeys.h.
#pragma once

#include "support/businessfixture.h"
#include "support/fieldkeys.h"

#include "stock/w_tkt_in.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace stocktest {

class StockSheetTest : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"), QStringLiteral("AIR CHINA"));
        addAirline(QStringLiteral("MU"), QStringLiteral("东航"), QStringLiteral("781"));
        addAirline(QStringLiteral("XB"), QStringLiteral("BSP"), QStringLiteral("000"));
        addAirline(QStringLiteral("ZZ"), QStringLiteral("无票证"));
        w = openSheet<w_tkt_in>();
        ASSERT_NE(w, nullptr);
    }

    // A range typed as the operator leaves it, without key events.
    void setRange(int item, const QString& start, const QString& end)
    {
        w->ddlb_1->of_selectitem(item);
        w->em_min->setText(start);
        w->em_max->setText(end);
    }
    // The stock rows "code-number id" in number order (the read rolled back).
    QStringList stock()
    {
        QStringList out;
        rt::Cursor c = tr().declareCursor(
            QStringLiteral("SELECT air_code3, tkt_no, tkt_id FROM ticket ORDER BY air_code3, tkt_no"));
        EXPECT_EQ(c.open(), 0);
        std::vector<rt::Value> r;
        while (c.fetch(r) == 0)
            out << r[0].toString() + QLatin1Char('-') + r[1].toString() + QLatin1Char(' ') + r[2].toString();
        c.close();
        tr().rollback();
        return out;
    }
    long historyLines() { return stored(QStringLiteral("tkt_status_log"), QStringLiteral("tkt_id")).size(); }
    QString lastMessage() const { return messages().empty() ? QString() : messages().back().text; }

    QPointer<w_tkt_in> w;
};

}  // namespace stocktest
