// The refund sheet opened on a small stock: airline 999 (国航), tickets and
// sales made by the helpers below, the server's clock fixed at 10 March
// 2026 15:20. lookUp() drives the search bar as the operator does;
// footprint() is every stored value a refund may change.
#pragma once

#include "support/businessfixture.h"
#include "support/procedurestandin.h"

#include "finance/w_tkt_refund.h"
#include "finance/w_tkt_waste.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/procedures.h"
#include "runtime/transaction.h"
#include "runtime/ui/messagebox.h"

#include <gtest/gtest.h>

namespace refundtest {

class RefundTest : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        clock_ = std::make_unique<testsupport::ProcedureStandIn>(
            QStringLiteral("get_sysdatetime"), [](rt::ProcedureCall& c) {
                c.setOutput(QStringLiteral("sysdatetime"), rt::Value(rt::datetime("2026-03-10 15:20:00")));
                return true;
            });
        addAirline(QStringLiteral("CA"), QStringLiteral("国航"), QStringLiteral("999"));
        // Each plain box is recorded and answered with 1 at once, so no test waits for a click.
        // The hook captures this and must not outlive the fixture.
        rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
            plain << r.title + QLatin1Char('|') + r.text;
            return 1;
        });
    }
    void TearDown() override
    {
        // An empty hook replaces the one holding this; otherwise a box shown after the test would
        // append to a destroyed list.
        rt::ui::setMessageBoxHook({});
        clock_.reset();
        BusinessTest::TearDown();
    }

    // A null pointer gives a null that still has the Decimal type. Any other text must parse as a
    // decimal, because the result is dereferenced unchecked; an empty string does not stand for
    // null here.
    static rt::Value money(const char* text)
    {
        return text ? rt::Value(*rt::Decimal::parse(text)) : rt::Value::null(rt::Type::Decimal);
    }

    // A stock ticket 999 `number`, committed; flowId 0 leaves flow_id null.
    void addTicket(qint32 tktId, const char* number, const char* status, qint32 flowId = 0, const char* kind = "D",
                   const char* type = "P")
    {
        // A null status pointer stores a null tkt_status. The values bind by position, with kind
        // going to tkt_i_d and then type to tkt_type.
        exec(QStringLiteral("INSERT INTO ticket (tkt_id, air_code2, air_code3, tkt_no, tkt_status, if_valid, flow_id, "
                            "tkt_i_d, tkt_type) VALUES (?, 'CA', '999', ?, ?, 'Y', ?, ?, ?)"),
             {tktId, QString::fromLatin1(number), status ? rt::Value(QString::fromLatin1(status)) : rt::Value(),
              flowId ? rt::Value(flowId) : rt::Value(), QString::fromLatin1(kind), QString::fromLatin1(type)});
        ASSERT_COMMITS(tr());
    }
    // A sold ticket (status "S") with its sale record and `segments`
    // segments (seg_if_refund "N"), committed.
    void addSale(qint32 flowId, qint32 tktId, const char* number, const char* received, const char* paidOut,
                 int segments = 2, const char* status = "S", const char* kind = "D", const char* type = "P")
    {
        addTicket(tktId, number, status, flowId, kind, type);
        // Here tkt_type comes before tkt_i_d, the reverse of the ticket insert, so the two bound
        // strings swap places too. The received amount fills both receive_fare and sale_fare:
        // "1000.00" and "50.00" store 1000 in each of those and 50 in bouns_tl_fang.
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, passenger, "
                            "receive_fare, bouns_tl_fang, sale_fare, emp_no, live_cmt, if_voucher) "
                            "VALUES (?, ?, '999', ?, ?, ?, '张三', ?, ?, ?, 'E09', '售出', 'N')"),
             {flowId, tktId, QString::fromLatin1(number), QString::fromLatin1(type), QString::fromLatin1(kind),
              money(received), money(paidOut), money(received)});
        // Segments count from 1 and all leave from PEK: two segments give PEK to S1 and PEK to S2,
        // and 0 stores none.
        for (int s = 1; s <= segments; ++s)
            exec(QStringLiteral("INSERT INTO tick_seg (flow_id, seg_id, pfrom, pto, air_code2, seg_if_refund) "
                                "VALUES (?, ?, 'PEK', ?, 'CA', 'N')"),
                 {flowId, s, QStringLiteral("S%1").arg(s)});
        ASSERT_COMMITS(tr());
    }

    w_tkt_refund* openRefund()
    {
        auto* w = openSheet<w_tkt_refund>();
        testsupport::settle();
        return w;
    }
    w_tkt_waste* openWaste()
    {
        auto* w = openSheet<w_tkt_waste>();
        testsupport::settle();
        return w;
    }
    // The search as the operator makes it: the list's entry 1 (999) and the number.
    static void lookUp(w_tkt_lookup_sheet* w, const QString& number)
    {
        // Setting a value here is followed by a direct call of its handler, and both the airline
        // and the number are in place before the search runs. Taking the common base class lets
        // one helper serve both sheets.
        w->ddlb_1->of_selectitem(1);
        w->ddlb_1_selectionchanged(1);
        w->em_tkt_no->setText(number);
        w->em_tkt_no_qarn_editchanged();
        w->cb_ok_clicked();
        testsupport::settle();
    }
    // The framework's boxes, then the plain boxes (line breaks as "\n").
    QStringList shownTexts() const
    {
        // The order is by kind of box, not by time: a plain box shown first still comes after the
        // framework's boxes, and expected lists must be written that way.
        QStringList out;
        for (const auto& m : messages())
            out << m.title + QLatin1Char('|') + m.text;
        return out + plain;
    }
    // Every stored value a refund may change.
    QString footprint()
    {
        // One line per column, as table.column=values joined by commas. Tests compare the whole
        // text before and after an action, so a column missing from this list could change
        // unnoticed.
        QStringList parts;
        for (const auto& [table, column] :
             std::initializer_list<std::pair<const char*, const char*>>{{"ticket", "tkt_status"},
                                                                        {"tick_saled", "refund_fare"},
                                                                        {"tick_saled", "refund_sx_fare"},
                                                                        {"tick_saled", "refund_back"},
                                                                        {"tick_saled", "waste_fare"},
                                                                        {"tick_saled", "refund_back_w"},
                                                                        {"tick_saled_back", "back_kind"},
                                                                        {"tick_saled_back", "back"},
                                                                        {"tick_saled", "live_cmt"},
                                                                        {"tick_saled", "emp_no"},
                                                                        {"tick_saled", "dt_do"},
                                                                        {"tick_seg", "seg_if_refund"},
                                                                        {"ticket_log", "sub_type"},
                                                                        {"ticket_seg_log", "seg_if_refund"},
                                                                        {"tkt_status_log", "tkt_sub_type"}})
            parts << QString::fromLatin1(table) + QLatin1Char('.') + QString::fromLatin1(column) + QLatin1Char('=')
                         + stored(QString::fromLatin1(table), QString::fromLatin1(column)).join(QLatin1Char(','));
        return parts.join(QLatin1Char('\n'));
    }

    // An amount as "850.00", however the backend gives its scale.
    static QString twoPlaces(const rt::Decimal& d)
    {
        QString t = d.rounded(2).toString();
        if (!t.contains(QLatin1Char('.')))
            t += QLatin1Char('.');
        // The difference counts the point itself, so 3 means two decimals: "850" becomes "850."
        // and then "850.00", while "5.5" becomes "5.50".
        while (t.size() - t.indexOf(QLatin1Char('.')) < 3)
            t += QLatin1Char('0');
        return t;
    }
    // Gives one string per result row, its values joined by single spaces. Nulls read "null", and
    // Decimal and Double values get two places so that both backends compare equal.
    QStringList row(const QString& sql)
    {
        rt::Cursor c = tr().declareCursor(sql);
        EXPECT_EQ(c.open(), 0);
        QStringList out;
        std::vector<rt::Value> values;
        while (c.fetch(values) == 0) {
            QStringList line;
            for (const rt::Value& v : values) {
                if (v.isNull())
                    line << QStringLiteral("null");
                else if (v.type() == rt::Type::Decimal || v.type() == rt::Type::Double)
                    line << twoPlaces(v.toDecimal());
                else
                    line << v.toString().trimmed();
            }
            out << line.join(QLatin1Char(' '));
        }
        c.close();
        // Ends the transaction the read took part in. It also discards uncommitted changes on this
        // connection, so commit before calling.
        tr().rollback();
        return out;
    }
    // A statement on `table` that fails: at once (a trigger on the
    // statement, an UPDATE or an INSERT) or at the commit (a deferred
    // reference the statement breaks).
    void breakTable(const QString& table, bool atCommit, const QString& statement = QStringLiteral("UPDATE"))
    {
        // The parent table stays empty, so a guard row with id 1 breaks the reference. Being
        // deferred, the check waits for the commit and the statement itself succeeds.
        if (atCommit) {
            exec(QStringLiteral("CREATE TABLE refund_guard_parent (id INTEGER PRIMARY KEY)"));
            exec(QStringLiteral("CREATE TABLE refund_guard (id INTEGER REFERENCES refund_guard_parent (id) "
                                "DEFERRABLE INITIALLY DEFERRED)"));
        }
        const QString body = atCommit ? QStringLiteral("INSERT INTO refund_guard VALUES (1)")
                                      : QStringLiteral("SELECT RAISE(ABORT, 'test fault')");
        if (isPg()) {
            // PostgreSQL needs a function behind the trigger. RETURN NEW lets the row through in
            // the commit case; a null from a BEFORE row trigger would silently skip it.
            exec(QStringLiteral("CREATE FUNCTION refund_fault_f() RETURNS trigger AS $$ BEGIN %1; RETURN NEW; END $$ "
                                "LANGUAGE plpgsql")
                     .arg(atCommit ? body : QStringLiteral("RAISE EXCEPTION 'test fault'")));
            // The trigger fires per row, so a statement that touches no row does not fail.
            exec(QStringLiteral("CREATE TRIGGER refund_fault_t BEFORE %1 ON %2 FOR EACH ROW "
                                "EXECUTE FUNCTION refund_fault_f()")
                     .arg(statement, table));
        } else {
            exec(QStringLiteral("CREATE TRIGGER refund_fault_t BEFORE %1 ON %2 BEGIN %3; END")
                     .arg(statement, table, body));
        }
        // Committed so that the rollback following the provoked failure leaves the trigger in
        // place. The names are fixed, so mend one fault before setting the next.
        ASSERT_COMMITS(tr());
    }
    void mendTable(const QString& table, bool atCommit)
    {
        // PostgreSQL wants the table named when a trigger is dropped, SQLite does not. The trigger
        // goes before the function it depends on, and refund_guard before the parent it
        // references. Pass the same table and atCommit as to breakTable.
        exec(QStringLiteral("DROP TRIGGER refund_fault_t") + (isPg() ? QStringLiteral(" ON ") + table : QString()));
        if (isPg())
            exec(QStringLiteral("DROP FUNCTION refund_fault_f()"));
        if (atCommit) {
            exec(QStringLiteral("DROP TABLE refund_guard"));
            exec(QStringLiteral("DROP TABLE refund_guard_parent"));
        }
        ASSERT_COMMITS(tr());
    }

    // Empties both sources that shownTexts joins, so the next check sees only newer boxes.
    void clearShown()
    {
        clearMessages();
        plain.clear();
    }

    std::unique_ptr<testsupport::ProcedureStandIn> clock_;
    QStringList plain;
};

}  // namespace refundtest
