// The sale entry's fixture: the business fixture with three airlines (CA
// "999", MU "781", the BSP code "000"), two customers (C001 with a customer
// type and the salesman E01, C002 without a type), and the sale entry sheet
// opened. addTicket puts a stock row in, committed. A sale a test leaves on
// the sheet is dropped ("&N 新机票") before the frame closes, so closing asks
// nothing; tests of closing close the sheet themselves.
#pragma once

#include "support/businessfixture.h"

#include "sales/u_tkt_face.h"
#include "sales/w_tkt_input.h"

#include <QApplication>
#include <QTest>

namespace salestest {

class SaleSheetTest : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addStockAirlines();
        addAirline(QStringLiteral("XB"), QStringLiteral("BSP"), QStringLiteral("000"));
        addCustomer(QStringLiteral("C001"), QStringLiteral("东方公司"));
        exec(QStringLiteral("UPDATE cust_co SET co_type = 'A', emp_no_sales = 'E01' WHERE co_no = 'C001'"));
        addCustomer(QStringLiteral("C002"), QStringLiteral("无类型公司"));
        exec(QStringLiteral("UPDATE cust_co SET co_type = NULL WHERE co_no = 'C002'"));
        ASSERT_COMMITS(tr());
        if (openOnSetUp()) {
            w = openSheet<w_tkt_input>();
            ASSERT_NE(w, nullptr);
        }
    }
    void TearDown() override
    {
        if (w_tkt_input* open = w_tkt_input::running(); open && open->cb_reset)
            open->cb_reset->triggerEvent(QStringLiteral("clicked"));
        BusinessTest::TearDown();
    }
    virtual bool openOnSetUp() const { return true; }

    // A stock row, committed: kind "P"/"B"/"A", "D"/"I", coupons, status,
    // issue category and validity as given.
    struct Stock {
        qint32 id;
        const char* code;
        const char* number;
        const char* status = "N";
        const char* category = "S";
        const char* type = "P";
        const char* kind = "D";
        qint32 coupons = 2;
        const char* valid = "Y";
    };
    void addTicket(const Stock& s)
    {
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code3, tkt_no, tkt_status, cplb, tkt_type, tkt_i_d, jpls, "
                            "if_valid, origin_type, emp_no, if_settle_air, if_settle_take) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'A', 'E01', 'N', 'N')"),
             {s.id, QString::fromLatin1(s.code), QString::fromLatin1(s.number), QString::fromLatin1(s.status),
              QString::fromLatin1(s.category), QString::fromLatin1(s.type), QString::fromLatin1(s.kind), s.coupons,
              QString::fromLatin1(s.valid)});
        ASSERT_COMMITS(tr());
    }

    QString lastMessage() const { return messages().empty() ? QString() : messages().back().text; }

    QPointer<w_tkt_input> w;
};

}  // namespace salestest
