// The conjunction save (ue_save_lc) on a passenger grid as the allocation
// dialog leaves it: one row per ticket, numbered in the dialog's order, each
// with its passenger's name and customer number, the ticket's place in the
// passenger's set and its stock properties. What is stored per ticket (its
// set, place, flow number, share of the segments and route), the refusals
// of a wrong count, and a failure at each step leaving nothing.
#include "sales_fixture.h"

#include "framework-ext/n_ds.h"
#include "runtime/object.h"
#include "runtime/ui/messagebox.h"
#include "support/procedurestandin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

class ConjSave : public salestest::SaleSheetTest {
protected:
    void setUpFixture() override
    {
        SaleSheetTest::setUpFixture();
        for (int i = 1; i <= 8; ++i)
            addTicket({i, "999", kNumbers[i - 1]});
        rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
            plain << r.title + QLatin1Char('|') + r.text;
            return 1;
        });
        w->tab_face->uf_face(1)->setItem(1, QStringLiteral("face_fare"), rt::Value(rt::Decimal(1280)));
        w->tab_face->uf_face(3)->setItem(1, QStringLiteral("face_fare"), rt::Value(rt::Decimal(6400)));
    }
    void TearDown() override
    {
        rt::ui::setMessageBoxHook({});
        SaleSheetTest::TearDown();
    }

    static constexpr const char* kNumbers[] = {"0000000001", "0000000002", "0000000003", "0000000004",
                                               "0000000005", "0000000006", "0000000007", "0000000008"};

    // One row of the dialog's answer: a passenger's name and customer number
    // and one ticket (stock row 1..8, 0 for none) at its place in the set.
    struct Held {
        const char* pass;
        const char* co;
        int ticket;
        int place;
    };
    // The passenger grid as the save button leaves it after the dialog's
    // OK: the answer's rows copied in, in the dialog's order.
    void allocate(const std::vector<Held>& held)
    {
        n_ds* answer = rt::create<n_ds>();
        ASSERT_TRUE(answer);
        answer->setDataObject(QStringLiteral("dw_pass_tkt_ex"));
        for (const Held& h : held) {
            const long row = answer->insertRow(0);
            answer->setItem(row, QStringLiteral("xh"), rt::Value(qint32(row)));
            answer->setItem(row, QStringLiteral("pass"), QString::fromUtf8(h.pass));
            answer->setItem(row, QStringLiteral("co_no"), QString::fromLatin1(h.co));
            answer->setItem(row, QStringLiteral("conj_id_sub"), rt::Value(qint32(h.place)));
            if (h.ticket > 0) {
                answer->setItem(row, QStringLiteral("air_code3"), QStringLiteral("999"));
                answer->setItem(row, QStringLiteral("tkt_no"), QString::fromLatin1(kNumbers[h.ticket - 1]));
                answer->setItem(row, QStringLiteral("tkt_id"), rt::Value(qint32(h.ticket)));
                answer->setItem(row, QStringLiteral("jpls"), rt::Value(qint32(2)));
                answer->setItem(row, QStringLiteral("tkt_type"), QStringLiteral("P"));
                answer->setItem(row, QStringLiteral("tkt_i_d"), QStringLiteral("D"));
                answer->setItem(row, QStringLiteral("tkt_status"), QStringLiteral("N"));
                answer->setItem(row, QStringLiteral("cplb"), QStringLiteral("S"));
            }
        }
        w->dw_pass->reset();
        if (answer->rowCount() > 0)
            answer->rowsCopy(1, answer->rowCount(), rt::dw::Buffer::Primary, w->dw_pass->dataStore(), 999,
                             rt::dw::Buffer::Primary);
        rt::destroy(answer);
    }
    // n segments of a journey PEK-SHA-CAN-CTU-KMG-XIY-PEK..., numbered 1..n.
    void journey(int n)
    {
        static const char* cities[] = {"PEK", "SHA", "CAN", "CTU", "KMG", "XIY"};
        w->dw_seg->reset();
        for (int i = 1; i <= n; ++i) {
            const long row = w->dw_seg->insertRow(0);
            w->dw_seg->setItem(row, QStringLiteral("seg_id"), rt::Value(qint32(i)));
            w->dw_seg->setItem(row, QStringLiteral("pfrom"), QString::fromLatin1(cities[(i - 1) % 6]));
            w->dw_seg->setItem(row, QStringLiteral("pto"), QString::fromLatin1(cities[i % 6]));
            w->dw_seg->setItem(row, QStringLiteral("air_code2"), QStringLiteral("CA"));
            w->dw_seg->setItem(row, QStringLiteral("flight"), QStringLiteral("CA10%1").arg(i));
            w->dw_seg->setItem(row, QStringLiteral("seg_if_refund"), QStringLiteral("N"));
        }
    }

    // Rows of a query as text, fields joined by blanks, null as "-", amounts
    // without trailing zeros (the read is rolled back).
    QStringList rows(const QString& sql)
    {
        QStringList out;
        rt::Cursor c = tr().declareCursor(sql);
        EXPECT_EQ(c.open(), 0) << qPrintable(sql);
        std::vector<rt::Value> row;
        while (c.fetch(row) == 0) {
            QStringList fields;
            for (const rt::Value& v : row)
                fields << (v.isNull()                      ? QStringLiteral("-")
                           : v.type() == rt::Type::Decimal ? v.toDecimal().normalized().toString()
                                                           : v.toString().trimmed());
            out << fields.join(QLatin1Char(' '));
        }
        c.close();
        tr().rollback();
        return out;
    }
    QStringList sales()
    {
        return rows(QStringLiteral("SELECT flow_id, conj_tkt_id, conj_id_sub, passenger, co_no, tkt_id, tkt_no, "
                                   "hd_ct_code3, face_fare FROM tick_saled ORDER BY flow_id"));
    }
    QStringList segments()
    {
        return rows(
            QStringLiteral("SELECT flow_id, seg_id, pfrom, pto, flight FROM tick_seg ORDER BY flow_id, seg_id"));
    }
    QStringList stock()
    {
        return rows(QStringLiteral("SELECT tkt_id, tkt_status, flow_id FROM ticket ORDER BY tkt_id"));
    }
    QStringList counters() { return rows(QStringLiteral("SELECT cs_xh, cs1 FROM sys_para ORDER BY cs_xh")); }
    QStringList history()
    {
        return rows(QStringLiteral("SELECT flow_id, sub_type FROM ticket_log ORDER BY flow_id, sub_id"))
               + rows(QStringLiteral("SELECT tkt_id, tkt_sub_type FROM tkt_status_log ORDER BY tkt_id"));
    }
    QStringList gridPassengers()
    {
        QStringList out;
        for (long r = 1; r <= w->dw_pass->rowCount(); ++r)
            out << w->dw_pass->getItemString(r, QStringLiteral("pass")) + QLatin1Char('/')
                       + w->dw_pass->getItemString(r, QStringLiteral("tkt_no")).right(1);
        return out;
    }
    QStringList gridFlows()
    {
        QStringList out;
        for (long r = 1; r <= w->dw_seg->rowCount(); ++r) {
            const rt::Value v = w->dw_seg->getItem(r, QStringLiteral("flow_id"));
            out << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        return out;
    }
    QStringList allStock(const char* status)
    {
        QStringList out;
        for (int i = 1; i <= 8; ++i)
            out << QStringLiteral("%1 %2 -").arg(i).arg(QString::fromLatin1(status));
        return out;
    }

    QStringList plain;
};

// The save's rows per ticket: a set number per passenger in the order of the
// sorted names, places 0, 1 ... in the order of the grid's places, a flow
// number per ticket, the ticket's share of the segments renumbered from 1
// and its own route; the grid sorted, the segment grid left alone.
TEST_F(ConjSave, StoresEachTicketWithItsShareOfTheJourney)
{
    const struct {
        const char* what;
        int page, perTicket, segments;
        std::vector<Held> held;
        QStringList sales, segments_, grid;
    } cases[] = {
        {"page 1, 4 segments, one passenger",
         1,
         2,
         4,
         {{"王五", "C001", 1, 0}, {"王五", "C001", 2, 1}},
         {"1 1 0 王五 C001 1 0000000001 PEK-SHA-CAN 1280", "2 1 1 王五 C001 2 0000000002 CAN-CTU-KMG 1280"},
         {"1 1 PEK SHA CA101", "1 2 SHA CAN CA102", "2 1 CAN CTU CA103", "2 2 CTU KMG CA104"},
         {"王五/1", "王五/2"}},
        {"page 3, 5 segments: four and one",
         3,
         4,
         5,
         {{"LI/SI MR", "C002", 3, 0}, {"LI/SI MR", "C002", 4, 1}},
         {"1 1 0 LI/SI MR C002 3 0000000003 PEK-SHA-CAN-CTU-KMG 6400", "2 1 1 LI/SI MR C002 4 0000000004 KMG-XIY 6400"},
         {"1 1 PEK SHA CA101", "1 2 SHA CAN CA102", "1 3 CAN CTU CA103", "1 4 CTU KMG CA104", "2 1 KMG XIY CA105"},
         {"LI/SI MR/3", "LI/SI MR/4"}},
        // The dialog's order (B before A, places 2 then 0) is not the
        // save's: names sorted, then places; places 0 and 2 become 0 and 1;
        // the customer number is each passenger's own; a row without a name
        // is left out with its ticket.
        {"page 1, 3 segments, two passengers out of order",
         1,
         2,
         3,
         {{"B", "C002", 6, 2}, {"B", "C002", 5, 0}, {"", "C001", 8, 0}, {"A", "C001", 1, 0}, {"A", "C001", 2, 1}},
         {"1 1 0 A C001 1 0000000001 PEK-SHA-CAN 1280", "2 1 1 A C001 2 0000000002 CAN-CTU 1280",
          "3 2 0 B C002 5 0000000005 PEK-SHA-CAN 1280", "4 2 1 B C002 6 0000000006 CAN-CTU 1280"},
         {"1 1 PEK SHA CA101", "1 2 SHA CAN CA102", "2 1 CAN CTU CA103", "3 1 PEK SHA CA101", "3 2 SHA CAN CA102",
          "4 1 CAN CTU CA103"},
         {"/8", "A/1", "A/2", "B/5", "B/6"}},
        // One name given twice in the dialog is one passenger: one set, the
        // customer number of its first row after the sort.
        {"one name twice, one ticket each",
         1,
         2,
         4,
         {{"A", "C001", 2, 1}, {"A", "C002", 1, 0}},
         {"1 1 0 A C002 1 0000000001 PEK-SHA-CAN 1280", "2 1 1 A C002 2 0000000002 CAN-CTU-KMG 1280"},
         {"1 1 PEK SHA CA101", "1 2 SHA CAN CA102", "2 1 CAN CTU CA103", "2 2 CTU KMG CA104"},
         {"A/1", "A/2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM tick_seg"));
        exec(QStringLiteral("DELETE FROM tick_saled"));
        exec(QStringLiteral("DELETE FROM ticket_log"));
        exec(QStringLiteral("DELETE FROM ticket_seg_log"));
        exec(QStringLiteral("DELETE FROM tkt_status_log"));
        exec(QStringLiteral("DELETE FROM sys_para"));
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'N', flow_id = NULL"));
        ASSERT_COMMITS(tr());
        allocate(c.held);
        journey(c.segments);
        clearMessages();
        plain.clear();

        EXPECT_EQ(w->ue_save_lc(c.page, c.perTicket, c.segments), 0);
        ASSERT_EQ(messages().size(), 1u) << qPrintable(plain.join(QLatin1Char('\n')));
        EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(messages()[0].text, QStringLiteral("联程票保存成功！"));
        EXPECT_TRUE(plain.empty()) << qPrintable(plain.join(QLatin1Char('\n')));
        EXPECT_EQ(sales(), c.sales);
        EXPECT_EQ(segments(), c.segments_);
        EXPECT_EQ(gridPassengers(), c.grid);
        EXPECT_EQ(gridFlows(), QStringList(c.segments, QStringLiteral("-")));
        // Every ticket sold under its flow number, with "INS" and "SALE".
        QStringList sold, logged, stockLogged;
        for (const QString& sale : c.sales) {
            const QStringList f = sale.split(QLatin1Char(' '));
            sold << f[f.size() - 4] + QStringLiteral(" S ") + f[0];
            logged << f[0] + QStringLiteral(" INS");
            stockLogged << f[f.size() - 4] + QStringLiteral(" SALE");
        }
        QStringList soldRows;
        for (const QString& s : stock())
            if (!s.endsWith(QLatin1String(" -")))
                soldRows << s;
        sold.sort();
        stockLogged.sort();
        EXPECT_EQ(soldRows, sold);
        EXPECT_EQ(history(), logged + stockLogged);
        // The history of each ticket copies its own share of the segments.
        QStringList shares;
        for (const QString& segment : c.segments_)
            shares << segment.section(QLatin1Char(' '), 0, 3);
        EXPECT_EQ(
            rows(QStringLiteral("SELECT flow_id, seg_id, pfrom, pto FROM ticket_seg_log ORDER BY flow_id, seg_id")),
            shares);
        const int passengers = c.sales.last().split(QLatin1Char(' '))[1].toInt();
        EXPECT_EQ(counters(),
                  (QStringList{QStringLiteral("3 %1").arg(c.sales.size()), QStringLiteral("4 %1").arg(passengers)}));
    }
}

// Numbers follow the counters' last values: sets from counter 4, flows from
// counter 3, each passenger's set before its tickets' flows.
TEST_F(ConjSave, NumbersContinueTheCounters)
{
    exec(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (3, 100)"));
    exec(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (4, 7)"));
    ASSERT_COMMITS(tr());
    allocate({{"A", "C001", 1, 0}, {"A", "C001", 2, 1}, {"B", "C001", 3, 0}, {"B", "C001", 4, 1}});
    journey(4);
    ASSERT_EQ(w->ue_save_lc(1, 2, 4), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, conj_tkt_id, conj_id_sub, tkt_id FROM tick_saled ORDER BY flow_id")),
              (QStringList{"101 8 0 1", "102 8 1 2", "103 9 0 3", "104 9 1 4"}));
    EXPECT_EQ(counters(), (QStringList{"3 104", "4 9"}));
}

// Another operator's conjunction sale in progress holds the counters: ours
// waits for its commit and draws after it, so no set or flow number is
// shared between the two sales.
TEST_F(ConjSave, AnotherSessionsSetIsNeverMergedWithOurs)
{
    exec(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (3, 100)"));
    exec(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (4, 7)"));
    ASSERT_COMMITS(tr());
    allocate({{"A", "C001", 1, 0}, {"A", "C001", 2, 1}, {"B", "C001", 3, 0}, {"B", "C001", 4, 1}});
    journey(4);

    std::promise<void> holding;
    const auto other = [this, &holding] {
        auto t = newTransaction();
        if (t->connect() != 0) {
            holding.set_value();
            return QStringLiteral("connect: ") + t->sqlErrText();
        }
        QString error;
        const QString sale = QStringLiteral(
            "INSERT INTO tick_saled (flow_id, conj_tkt_id, conj_id_sub, tkt_id) SELECT p3.cs1 - ?, p4.cs1, ?, ? "
            "FROM sys_para p3, sys_para p4 WHERE p3.cs_xh = 3 AND p4.cs_xh = 4");
        if (t->execute(QStringLiteral("UPDATE sys_para SET cs1 = cs1 + 1 WHERE cs_xh = 4")) != 0
            || t->execute(QStringLiteral("UPDATE sys_para SET cs1 = cs1 + 2 WHERE cs_xh = 3")) != 0
            || t->execute(sale, {1, 0, 7}) != 0 || t->execute(sale, {0, 1, 8}) != 0)
            error = t->sqlErrText();
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (error.isEmpty() && t->commit() != 0)
            error = t->sqlErrText();
        return error;
    };
    std::future<QString> done = std::async(std::launch::async, other);
    holding.get_future().wait();
    const qint32 result = w->ue_save_lc(1, 2, 4);
    EXPECT_EQ(done.get(), QString());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, conj_tkt_id, conj_id_sub, tkt_id FROM tick_saled ORDER BY flow_id")),
              (QStringList{"101 8 0 7", "102 8 1 8", "103 9 0 1", "104 9 1 2", "105 10 0 3", "106 10 1 4"}));
    EXPECT_EQ(counters(), (QStringList{"3 106", "4 10"}));
}

// Each named passenger must hold exactly the tickets the segments need, and
// one at least must be named; else the message, -1, no number drawn and
// nothing written; the grid keeps its rows.
TEST_F(ConjSave, WrongCountsAreRefusedBeforeAnythingIsDrawn)
{
    const struct {
        const char* what;
        int page, perTicket, segments;
        std::vector<Held> held;
    } cases[] = {
        {"three tickets for two passengers", 1, 2, 4, {{"A", "C001", 1, 0}, {"A", "C001", 2, 1}, {"B", "C001", 3, 0}}},
        {"three and one make the total",
         1,
         2,
         4,
         {{"A", "C001", 1, 0}, {"A", "C001", 2, 1}, {"A", "C001", 3, 2}, {"B", "C001", 4, 0}}},
        {"a named row without a ticket", 1, 2, 3, {{"A", "C001", 1, 0}, {"A", "C001", 0, 1}}},
        {"one passenger's name twice in the dialog",
         1,
         2,
         4,
         {{"A", "C001", 1, 0}, {"A", "C001", 2, 1}, {"A", "C002", 3, 0}, {"A", "C002", 4, 1}}},
        {"no name", 1, 2, 4, {{"", "C001", 1, 0}, {"  ", "C001", 2, 1}}},
        {"an empty grid", 1, 2, 4, {}},
        {"a hand-written face without coupons", 5, 0, 3, {{"A", "C001", 1, 0}, {"A", "C001", 2, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        allocate(c.held);
        journey(c.segments);
        clearMessages();
        EXPECT_EQ(w->ue_save_lc(c.page, c.perTicket, c.segments), -1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(messages()[0].text, QStringLiteral("乘客的联程票数不对？"));
        EXPECT_TRUE(plain.empty());
        EXPECT_EQ(w->dw_pass->rowCount(), long(c.held.size()));
        EXPECT_TRUE(counters().isEmpty());
        EXPECT_TRUE(sales().isEmpty());
        EXPECT_TRUE(segments().isEmpty());
        EXPECT_EQ(stock(), allStock("N"));
        EXPECT_TRUE(history().isEmpty());
    }
}

// A failure at any step (a stock row sold meanwhile, a flow number taken, a
// segment key taken, a history call) rolls all back: no row of the sale, no
// stock row sold, no history, the counters as they were; the grids keep
// their rows; the cause is reported, and no success. Once the cause is gone
// the same grid saves under the numbers the failed attempt had drawn.
TEST_F(ConjSave, AFailureAtAnyStepLeavesNothing)
{
    enum class Fault { StockSold, FlowTaken, SegmentTaken, SaleHistory, StockHistory };
    const struct {
        const char* what;
        Fault fault;
    } cases[] = {
        {"a ticket sold meanwhile", Fault::StockSold},
        {"a flow number already stored", Fault::FlowTaken},
        {"a segment key already stored", Fault::SegmentTaken},
        {"the sale history", Fault::SaleHistory},
        {"the stock history", Fault::StockHistory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM tick_seg"));
        exec(QStringLiteral("DELETE FROM tick_saled"));
        exec(QStringLiteral("DELETE FROM ticket_log"));
        exec(QStringLiteral("DELETE FROM ticket_seg_log"));
        exec(QStringLiteral("DELETE FROM tkt_status_log"));
        exec(QStringLiteral("DELETE FROM sys_para"));
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'N', flow_id = NULL"));
        ASSERT_COMMITS(tr());
        allocate({{"A", "C001", 1, 0}, {"A", "C001", 2, 1}, {"B", "C002", 3, 0}, {"B", "C002", 4, 1}});
        journey(4);

        std::unique_ptr<testsupport::ProcedureStandIn> standIn;
        int calls = 0;
        switch (c.fault) {
        case Fault::StockSold: exec(QStringLiteral("UPDATE ticket SET tkt_status = 'S' WHERE tkt_id = 4")); break;
        case Fault::FlowTaken:
            exec(QStringLiteral("INSERT INTO tick_saled (flow_id, passenger) VALUES (3, 'OLD')"));
            break;
        case Fault::SegmentTaken:
            exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom) VALUES (4, 2, 'OLD')"));
            break;
        case Fault::SaleHistory:
        case Fault::StockHistory: {
            const QString name = QString::fromLatin1(c.fault == Fault::SaleHistory ? "ap_tktface_log"
                                                                                   : "ap_tkt_status_log");
            const rt::ProcedureFunction builtIn = rt::findProcedure(name);
            standIn = std::make_unique<testsupport::ProcedureStandIn>(name, [&calls, builtIn](rt::ProcedureCall& p) {
                return ++calls < 3 && builtIn(p);  // the third call fails
            });
            break;
        }
        }
        ASSERT_COMMITS(tr());
        const QStringList salesBefore = sales(), segmentsBefore = segments(), stockBefore = stock();
        clearMessages();
        plain.clear();

        EXPECT_EQ(w->ue_save_lc(1, 2, 4), -1);
        EXPECT_EQ(sales(), salesBefore);
        EXPECT_EQ(segments(), segmentsBefore);
        EXPECT_EQ(stock(), stockBefore);
        EXPECT_TRUE(history().isEmpty());
        EXPECT_TRUE(counters().isEmpty());
        EXPECT_EQ(w->dw_pass->rowCount(), 4);
        EXPECT_EQ(gridFlows(), QStringList(4, QStringLiteral("-")));
        for (const auto& m : messages())
            EXPECT_NE(m.text, QStringLiteral("联程票保存成功！"));
        EXPECT_EQ(messages().size() + plain.size(), 1u) << qPrintable(plain.join(QLatin1Char('\n')));
        if (c.fault == Fault::StockSold) {
            ASSERT_EQ(plain.size(), 1u);
            EXPECT_TRUE(plain[0].contains(QLatin1String("0000000004"))) << qPrintable(plain[0]);
        }

        // The cause removed, the same grid saves with the numbers handed back.
        standIn.reset();
        exec(QStringLiteral("DELETE FROM tick_seg"));
        exec(QStringLiteral("DELETE FROM tick_saled"));
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'N'"));
        ASSERT_COMMITS(tr());
        EXPECT_EQ(w->ue_save_lc(1, 2, 4), 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT flow_id, conj_tkt_id FROM tick_saled ORDER BY flow_id")),
                  (QStringList{"1 1", "2 1", "3 2", "4 2"}));
    }
}

}  // namespace
