// Helpers of the save tests: a sale typed into the sheet (passengers with
// their stock tickets, segments, a fare on the face), what the database
// holds as rows of text, a procedure replaced by a failing one for a while,
// and a sale loaded for change as "&B 浏览修改" loads it.
#pragma once

#include "sales_fixture.h"
#include "support/queryrows.h"

#include "runtime/procedures.h"
#include "runtime/ui/messagebox.h"

#include <gtest/gtest.h>

namespace savetest {

struct Passenger {
    const char* name;
    const char* customer;
    const char* number;  // stock code 999
};

class SaveTest : public salestest::SaleSheetTest {
protected:
    void setUpFixture() override
    {
        SaleSheetTest::setUpFixture();
        for (qint32 id = 1; id <= 6; ++id)
            addTicket({id, "999", numberOf(id)});
        rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
            plain << r.title + QLatin1Char('|') + r.text;
            return 1;
        });
    }
    void TearDown() override
    {
        rt::ui::setMessageBoxHook({});
        SaleSheetTest::TearDown();
    }
    static const char* numberOf(qint32 id)
    {
        static const char* const numbers[] = {"",           "1000000001", "1000000002", "1000000003",
                                              "1000000004", "1000000005", "1000000006"};
        return numbers[id];
    }

    // The passengers and `segments` segments PEK-SHA, SHA-PEK, PEK-CAN, CAN-PEK
    // on face page `page` with the fare 1234.50.
    void enter(std::initializer_list<Passenger> passengers, int segments, int page = 1)
    {
        w->tab_face->selectTab(page);
        w->dw_pass->reset();
        for (const Passenger& p : passengers) {
            const long row = w->dw_pass->insertRow(0);
            w->dw_pass->setItem(row, QStringLiteral("pass"), QString::fromUtf8(p.name));
            w->dw_pass->setItem(row, QStringLiteral("co_no"), QString::fromLatin1(p.customer));
            w->dw_pass->setItem(row, QStringLiteral("air_code3"), QStringLiteral("999"));
            w->dw_pass->setItem(row, QStringLiteral("tkt_no"), QString::fromLatin1(p.number));
        }
        w->triggerEvent(QStringLiteral("ue_fill_tkt_prop"));
        w->dw_seg->reset();
        static const char* const legs[][2] = {{"PEK", "SHA"}, {"SHA", "PEK"}, {"PEK", "CAN"}, {"CAN", "PEK"}};
        for (int k = 0; k < segments; ++k) {
            const long row = w->dw_seg->insertRow(0);
            w->dw_seg->setItem(row, QStringLiteral("seg_id"), k + 1);
            w->dw_seg->setItem(row, QStringLiteral("pfrom"), QString::fromLatin1(legs[k % 4][0]));
            w->dw_seg->setItem(row, QStringLiteral("pto"), QString::fromLatin1(legs[k % 4][1]));
            w->dw_seg->setItem(row, QStringLiteral("air_code2"), QStringLiteral("CA"));
            w->dw_seg->setItem(row, QStringLiteral("flight"), QStringLiteral("CA%1").arg(1501 + k));
            w->dw_seg->setItem(row, QStringLiteral("seg_if_refund"), QStringLiteral("N"));
        }
        face(page)->setItem(1, QStringLiteral("face_fare"), rt::Value(*rt::Decimal::parse("1234.50")));
    }
    u_dw* face(int page) const { return w->tab_face->uf_face(page); }

    // Rows of a query as text (testsupport::queryRows).
    QStringList rows(const QString& sql, const rt::Args& args = {}) { return testsupport::queryRows(tr(), sql, args); }
    long count(const char* table)
    {
        return rows(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))[0].toLong();
    }
    // Everything a sale writes, as counts and the stock statuses.
    QString footprint()
    {
        QStringList parts;
        for (const char* t : {"tick_saled", "tick_seg", "ticket_log", "ticket_seg_log", "tkt_status_log"})
            parts << QString::number(count(t));
        parts << rows(QStringLiteral("SELECT tkt_status FROM ticket ORDER BY tkt_id")).join(QString());
        parts << rows(QStringLiteral("SELECT cs_xh, cs1 FROM sys_para ORDER BY cs_xh")).join(QLatin1Char(','));
        return parts.join(QLatin1Char(' '));
    }
    void setCounter(int counter, qint64 value)
    {
        exec(QStringLiteral("DELETE FROM sys_para WHERE cs_xh = ?"), {counter});
        exec(QStringLiteral("INSERT INTO sys_para (cs_xh, cs1) VALUES (?, ?)"), {counter, rt::Value(qint64(value))});
        ASSERT_COMMITS(tr());
    }
    bool shown(const QString& text) const
    {
        for (const auto& m : messages())
            if (m.text == text)
                return true;
        return false;
    }

    // The sale `flowId` loaded for change on page 1, as the browse loads it.
    void load(qint32 flowId)
    {
        u_dw* f = face(1);
        w->tab_face->selectTab(1);
        ASSERT_EQ(f->retrieve({flowId}), 1);
        f->resetUpdate();
        ASSERT_GE(w->dw_seg->retrieve({flowId}), 1);
        w->dw_pass->reset();
        const long row = w->dw_pass->insertRow(0);
        for (const char* c : {"co_no", "air_code3", "tkt_no", "tkt_type", "tkt_i_d"})
            w->dw_pass->setItem(row, QString::fromLatin1(c), f->getItem(1, QString::fromLatin1(c)));
        w->dw_pass->setItem(row, QStringLiteral("pass"), f->getItem(1, QStringLiteral("passenger")));
        w->il_tkt_id_old = f->getItem(1, QStringLiteral("tkt_id")).toLong();
        w->triggerEvent(QStringLiteral("ue_fill_tkt_prop"));
        w->ib_bro_save = true;
    }

    QStringList plain;
};

// A procedure replaced by one that fails, for the scope of the object.
class FailingProcedure {
public:
    explicit FailingProcedure(const char* name) : name_(QString::fromLatin1(name)), kept_(rt::findProcedure(name_))
    {
        rt::registerProcedure(name_, [](rt::ProcedureCall& call) { return call.fail(QStringLiteral("测试故障")); });
    }
    ~FailingProcedure() { rt::registerProcedure(name_, kept_); }

private:
    QString name_;
    rt::ProcedureFunction kept_;
};

}  // namespace savetest
