// The release settlement sheet's tests: the business fixture with two
// ticket codes ("999-国航", "781-东航"), two peer agencies (T01 同行一, T02
// 同行二) and a direct customer (C01), released tickets written straight into
// the stock, the sheet opened at a fixed server time, its inputs typed with
// real keys, and the histories counted. The customer finder is answered
// with support/finderanswer.h.
#pragma once

#include "support/businessfixture.h"
#include "support/fieldkeys.h"
#include "support/finderanswer.h"
#include "support/procedurestandin.h"
#include "support/queryrows.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include "finance/w_settle_fang.h"
#include "runtime/ui/windows.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace testsupport {

class SettleFangTest : public BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        addStockAirlines();
        addCustomer(QStringLiteral("T01"), QStringLiteral("同行一"), QStringLiteral("Y"));
        addCustomer(QStringLiteral("C01"), QStringLiteral("客户一"));
        addCustomer(QStringLiteral("T02"), QStringLiteral("同行二"), QStringLiteral("Y"));
        clock_ = std::make_unique<ServerClockStandIn>("2026-03-10 15:20:00");
    }
    void TearDown() override
    {
        clock_.reset();
        BusinessTest::TearDown();
    }

    // One stock row, committed: released ("T") to `company` at `taken`
    // unless the category says otherwise; money as text (null: "").
    struct Ticket {
        qint32 id = 0;
        const char* number = "";
        const char* code = "999";
        const char* company = "T01";
        const char* taken = "2026-03-01 10:00:00";
        const char* face = "1000";
        const char* rate = "0.030";
        const char* price = "0";
        const char* carriers = "MU";
        const char* segments = "SHA-PEK";
        qint32 flow = 0;
        const char* category = "T";
        const char* status = "N";
    };
    static rt::Value moneyOrNull(const char* text)
    {
        return *text ? rt::Value(*rt::Decimal::parse(text)) : rt::Value::null(rt::Type::Decimal);
    }
    static rt::Value textOrNull(const char* text)
    {
        return *text ? rt::Value(QString::fromUtf8(text)) : rt::Value::null(rt::Type::String);
    }
    void addTicket(const Ticket& t)
    {
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, cplb, "
                            "co_no_take, dt_take, face_fare, tkt_take_settle_rate, settle_fare_fang, tkt_carriers, "
                            "hd_ct_code3, flow_id, tkt_type, if_settle_take, if_take_bouns_back) "
                            "VALUES (?, 'CA', ?, ?, ?, 'Y', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'P', 'N', 'N')"),
             {t.id, QString::fromLatin1(t.code), QString::fromLatin1(t.number), QString::fromLatin1(t.status),
              QString::fromLatin1(t.category), QString::fromLatin1(t.company), rt::Value(rt::datetime(t.taken)),
              moneyOrNull(t.face), moneyOrNull(t.rate), moneyOrNull(t.price), textOrNull(t.carriers),
              textOrNull(t.segments), t.flow ? rt::Value(t.flow) : rt::Value::null(rt::Type::Long)});
        ASSERT_COMMITS(tr());
    }
    // A sale record for flow `flow` on stock row `id`, committed.
    void addSale(qint32 flow, qint32 id, const char* number)
    {
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, "
                            "emp_no, if_voucher) VALUES (?, ?, '999', ?, 'P', 'D', '张三', 'E01', 'N')"),
             {flow, id, QString::fromLatin1(number)});
        ASSERT_COMMITS(tr());
    }

    w_settle_fang* openSettle()
    {
        auto* w = openSheet<w_settle_fang>();
        if (w)
            showActive(w->widget());
        return w;
    }
    // Keys into a field as the operator types them (a click into it first).
    static void typeInto(QWidget* into, const QString& keys)
    {
        ASSERT_NO_FATAL_FAILURE(clickInto(into));
        keyClicks(keys);
    }
    // A field's text replaced by keys ("" empties it).
    static void retype(QWidget* into, const QString& keys)
    {
        typeInto(into, QString());
        testsupport::keyClick(into, Qt::Key_A, Qt::ControlModifier);
        if (keys.isEmpty())
            testsupport::keyClick(into, Qt::Key_Delete);
        else
            keyClicks(keys);
    }
    // The ticket code chosen by typing its first digit, then the range
    // typed and 按票号检索 clicked.
    void listRange(w_settle_fang* w, const QString& code, const QString& start, const QString& end)
    {
        retype(w->ddlb_1->lineEdit(), code.left(1));
        retype(w->em_min->lineEdit(), start);
        retype(w->em_max->lineEdit(), end);
        ASSERT_TRUE(w->cb_check->isEnabled());
        click(w->cb_check);
        settle();
    }

    // The history entries of one kind: stock history ("FSET") by tkt_id,
    // sale history ("UPD") by flow_id, sorted as text.
    QStringList stockEntries(const char* kind)
    {
        return queryRows(tr(),
                         QStringLiteral("SELECT tkt_id, emp_no FROM tkt_status_log WHERE tkt_sub_type = ? "
                                        "ORDER BY tkt_id, tkt_sub_id"),
                         {QString::fromLatin1(kind)});
    }
    QStringList saleEntries(const char* kind)
    {
        return queryRows(tr(),
                         QStringLiteral("SELECT flow_id, emp_no FROM ticket_log WHERE sub_type = ? "
                                        "ORDER BY flow_id, sub_id"),
                         {QString::fromLatin1(kind)});
    }
    // The settlement columns of a stock row as stored.
    QString settled(qint32 id)
    {
        const QStringList rows = queryRows(
            tr(),
            QStringLiteral("SELECT face_fare, tkt_take_settle_rate, settle_fare_fang, if_settle_take, "
                           "tkt_carriers, hd_ct_code3 FROM ticket WHERE tkt_id = ?"),
            {id});
        return rows.isEmpty() ? QString() : rows.front();
    }

    std::unique_ptr<ServerClockStandIn> clock_;
};

}  // namespace testsupport
