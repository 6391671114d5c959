// The stock sheet's fixture: the business fixture with four airlines, whose
// items stand in w_tkt_in's code lists in this order:
//   1 "999-国航"   2 "781-东航"   3 "000-BSP"   4 "ZZ-无票证" (no stock code)
// and the sheet opened. Keys go in with support/fieldkeys.h. Beside it, the
// issue sheet's (w_tkt_out) choice of the taker its tests share.
#pragma once

#include "support/businessfixture.h"
#include "support/fieldkeys.h"

#include "stock/w_tkt_in.h"
#include "stock/w_tkt_out.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace stocktest {

// The taker of the issue sheet chosen as the clerk chooses him: the first
// department, then the operator E01 in its list of employees.
inline void chooseOperatorAsTaker(w_tkt_out* w)
{
    w->ddlb_3->of_selectitem(1);
    w->ddlb_3_selectionchanged(1);
    int e01 = 0;
    for (long r = 1; r <= w->ids_emp->rowCount(); ++r)
        if (w->ids_emp->getItemString(r, QStringLiteral("emp_no")).trimmed() == QLatin1String("E01"))
            e01 = int(r);
    ASSERT_GT(e01, 0) << "E01 is not in the department's list of employees";
    w->ddlb_4->of_selectitem(e01);
    w->ddlb_4_selectionchanged(e01);
}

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
