// The sales charts' tests: the business fixture with the stock table's
// last-operation clock switched off for the test's database, so a test sets
// each ticket's dt_last_do itself, and the server's clock stood still.
#pragma once

#include "support/businessfixture.h"
#include "support/procedurestandin.h"

#include "framework-ext/n_cst_appmanager.h"

#include "runtime/datetime.h"
#include "runtime/ui/datawindow_graph.h"

#include <memory>

namespace statstest {

// A stock ticket as the tests need it; the rest of the row stays null.
struct Ticket {
    int id = 0;
    rt::Value code2;  // air_code2
    const char* status = "S";
    const char* kind = "D";          // tkt_i_d
    const char* lastDo = nullptr;    // dt_last_do ("2004-04-10 10:00:00[.zzz]")
    const char* input = nullptr;     // dt_input
    const char* carriers = nullptr;  // tkt_carriers
    const char* route = nullptr;     // hd_ct_code3
    const char* face = "1000.00";
};

class StatsTest : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        if (isPg()) {
            exec(QStringLiteral("DROP TRIGGER tr_ticket_last_do ON ticket"));
        } else {
            exec(QStringLiteral("DROP TRIGGER tr_ticket_last_do_insert"));
            exec(QStringLiteral("DROP TRIGGER tr_ticket_last_do_update"));
        }
        ASSERT_COMMITS(tr());
        setServerTime("2004-04-15 10:00:00");
        qarn_appbase();  // the date service, on as the start-up leaves it
    }
    void TearDown() override
    {
        clock_.reset();
        BusinessTest::TearDown();
    }

    void setServerTime(const char* stamp)
    {
        clock_.reset();
        clock_ = std::make_unique<testsupport::ServerClockStandIn>(stamp);
    }

    static rt::Value stamp(const char* text)
    {
        return text ? rt::Value(rt::datetime(text)) : rt::Value::null(rt::Type::DateTime);
    }
    static rt::Value textOrNull(const char* text)
    {
        return text ? rt::Value(QString::fromUtf8(text)) : rt::Value::null(rt::Type::String);
    }

    // The tickets, committed; numbered 2300000<id> under code 999.
    void addTickets(std::initializer_list<Ticket> tickets)
    {
        for (const Ticket& t : tickets)
            exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, tkt_i_d, "
                                "dt_last_do, dt_input, tkt_carriers, hd_ct_code3, face_fare, origin_type, cplb) "
                                "VALUES (?, ?, '999', ?, ?, ?, ?, ?, ?, ?, ?, 'A', 'S')"),
                 {t.id, t.code2, QStringLiteral("2300%1").arg(t.id, 4, 10, QLatin1Char('0')),
                  QString::fromLatin1(t.status), textOrNull(t.kind), stamp(t.lastDo), stamp(t.input),
                  textOrNull(t.carriers), textOrNull(t.route), rt::Value(*rt::Decimal::parse(t.face))});
        ASSERT_COMMITS(tr());
    }

    // A frequent city without names, committed.
    void addCityOften(const char* code)
    {
        exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, if_often) VALUES (?, 'Y')"),
             {QString::fromLatin1(code)});
        ASSERT_COMMITS(tr());
    }

    // A graph-presentation DataWindow's chart data as it stands.
    static const rt::ui::DwGraphData& graphOf(rt::ui::DataWindow* dw)
    {
        rt::ui::DwGraphPresenter* p = rt::ui::DwGraphPresenter::of(dw);
        p->refresh();
        return p->data();
    }
    // The chart's points as "series/category=value", in row order.
    static QStringList points(rt::ui::DataWindow* dw, const QString& series, const QString& category)
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r)
            out << (series.isEmpty() ? QString() : dw->getItemString(r, series) + QLatin1Char('/'))
                       + dw->getItemString(r, category) + QLatin1Char('=')
                       + dw->getItemString(r, QStringLiteral("tkt_num"));
        return out;
    }

    std::unique_ptr<testsupport::ServerClockStandIn> clock_;
};

}  // namespace statstest
