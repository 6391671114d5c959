// The profit reports' fixture: the business fixture with the server's clock
// stopped where a test puts it, two airlines in the code list ("999-国航",
// then "9'9-引号"), a second operator E02 (李四), and stock rows and sale
// records written directly.
#pragma once

#include "support/businessfixture.h"
#include "support/procedurestandin.h"

#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/procedures.h"

#include <memory>

namespace profittest {

class ProfitTest : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        addAirline(QStringLiteral("QQ"), QStringLiteral("引号"), QStringLiteral("9'9"));
        exec(QStringLiteral("INSERT INTO employee (emp_no, emp_name, dept_code) VALUES ('E02', '李四', 'D01')"));
        ASSERT_COMMITS(tr());
        setServerTime(QStringLiteral("2004-03-03 10:00:00"));
    }
    void TearDown() override
    {
        clock_.reset();
        BusinessTest::TearDown();
    }

    void setServerTime(const QString& at)
    {
        const QDateTime when = rt::datetime(at);
        clock_.reset();
        clock_ = std::make_unique<testsupport::ProcedureStandIn>(
            QStringLiteral("get_sysdatetime"), [when](rt::ProcedureCall& call) {
                call.setOutput(QStringLiteral("sysdatetime"), rt::Value(when));
                return true;
            });
    }

    static rt::Value money(const char* text)
    {
        return text ? rt::Value(*rt::Decimal::parse(QString::fromLatin1(text))) : rt::Value::null(rt::Type::Decimal);
    }

    // A stock row, committed: stocked in at `input`, its profit and airline
    // settlement price (null when not given), category `cplb`.
    void addTicket(qint32 id, const char* code, const char* number, const char* input, const char* profit,
                   const char* settle = "0.00", const char* cplb = "S", const char* backState = "N")
    {
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, cplb, dt_input, "
                            "emp_no, tkt_profit, settle_fare, tkt_bouns_back, if_bouns_back, if_settle_air) "
                            "VALUES (?, 'CA', ?, ?, 'S', ?, ?, 'E01', ?, ?, 1.00, ?, 'Y')"),
             {id, QString::fromLatin1(code), QString::fromLatin1(number), QString::fromLatin1(cplb),
              rt::Value(rt::datetime(QString::fromLatin1(input))), money(profit), money(settle),
              QString::fromLatin1(backState)});
        ASSERT_COMMITS(tr());
    }

    // A sale record, committed: its last operation at `at` by `emp`, its
    // gross margin and sale price as stored (null when not given).
    void addSale(qint32 flow, qint32 tktId, const char* code, const char* number, const char* at, const char* emp,
                 const char* ml, const char* sale = "100.00")
    {
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, emp_no, "
                            "co_no, dt_do, tkt_ml, sale_fare, face_fare, if_bouns_back) "
                            "VALUES (?, ?, ?, ?, 'B', 'D', ?, 'C001', ?, ?, ?, 120.00, 'P')"),
             {flow, tktId, QString::fromLatin1(code), QString::fromLatin1(number), QString::fromLatin1(emp),
              rt::Value(rt::datetime(QString::fromLatin1(at))), money(ml), money(sale)});
        ASSERT_COMMITS(tr());
    }

    std::unique_ptr<testsupport::ProcedureStandIn> clock_;
};

}  // namespace profittest
