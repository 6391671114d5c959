// The customer sheet w_wh_co opened on the business fixture, with the
// steps its tests share: looking a company up, reading what is committed
// (from a connection of its own, so only committed rows count) and the
// state of the lookup strip.
#pragma once

#include "support/businessfixture.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"

#include "customers/w_wh_co.h"
#include "runtime/events.h"
#include "runtime/units.h"

#include <QTest>

#include <memory>

namespace testsupport {

class CustomerTabTest : public BusinessTest {
protected:
    void TearDown() override
    {
        reader_.reset();
        BusinessTest::TearDown();
    }

    // The sheet, open and settled; tab is its customer tab.
    w_wh_co* openTab()
    {
        w = openSheet<w_wh_co>();
        tab = w ? w->tab_1 : nullptr;
        EXPECT_TRUE(tab && tab->dw_1);
        settle();
        return w;
    }
    // A company number put into the box and opened with 确定.
    void lookUp(const QString& number)
    {
        tab->sle_co_no->setText(number);
        tab->cb_ok->triggerEvent(QStringLiteral("clicked"));
        settle();
    }
    // The first value the query gives on a connection of its own, as text
    // ("" for none).
    QString committed(const QString& sql, const rt::Args& args = {})
    {
        if (!reader_)
            reader_ = connectAnother();
        std::vector<rt::Value> row;
        const long code = reader_->selectInto(sql, args, row);
        reader_->rollback();
        EXPECT_NE(code, -1) << qPrintable(sql) << ": " << qPrintable(reader_->sqlErrText());
        return row.empty() ? QString() : row[0].toString();
    }
    // `where` is the test's own SQL; values go in `args`.
    long committedCount(const QString& table, const QString& where = QStringLiteral("1 = 1"),
                        const rt::Args& args = {})
    {
        return committed(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + where, args)
            .toLong();
    }
    // The strip's enabled flags: box, 确定, 公司浏览, 新公司, 删除.
    QString strip() const
    {
        QString flags;
        for (rt::ui::Visual* c : std::initializer_list<rt::ui::Visual*>{tab->sle_co_no, tab->cb_ok, tab->cb_brows,
                                                                        tab->cb_new, tab->cb_del})
            flags += c->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    }
    // The protect settings of the four peer-agency fields, one digit each.
    QString peerProtection() const
    {
        return tab->dw_1->describe(QStringLiteral("if_do.protect if_in.protect if_iata.protect iata_code.protect"))
            .remove(QLatin1Char('\n'));
    }

    // C1, a peer agency with two telephones, a payment method, a settlement
    // day and a card with a telephone; C2, a direct customer with one
    // telephone. Committed.
    void addCompanies()
    {
        addCustomer(QStringLiteral("C1"), QStringLiteral("东方商贸"), QStringLiteral("Y"));
        addCustomer(QStringLiteral("C2"), QStringLiteral("西部实业"));
        for (const char* sql :
             {"INSERT INTO cust_co_ph_fax (co_no, cust_ph_fax_id, if_ph_fax, pf_number) VALUES ('C1', 1, 'P', '5551')",
              "INSERT INTO cust_co_ph_fax (co_no, cust_ph_fax_id, if_ph_fax, pf_number) VALUES ('C1', 2, 'F', '5552')",
              "INSERT INTO cust_co_ph_fax (co_no, cust_ph_fax_id, if_ph_fax, pf_number) VALUES ('C2', 1, 'P', '6661')",
              "INSERT INTO cust_co_payment (payment_id, co_no) VALUES (1, 'C1')",
              "INSERT INTO cust_co_settle_day (day_name, co_no) VALUES ('M01', 'C1')",
              "INSERT INTO cust_contacter (card_no, co_no, holder_nm_ch) VALUES ('K1', 'C1', '李四')",
              "INSERT INTO cust_cnt_ph_fax (card_no, cust_cnt_ph_fax_id, if_ph_fax, pf_number) VALUES ('K1', 1, 'M', "
              "'139')"})
            exec(QString::fromUtf8(sql));
        ASSERT_COMMITS(tr());
    }
    // Drags the bar with the left button by (dx, dy) layout units.
    void drag(rt::ui::Visual* bar, int dx, int dy)
    {
        QWidget* peer = bar->widget();
        const QPoint grip(peer->width() / 2, peer->height() / 2);
        mousePress(peer, grip);
        const QPoint to = grip + QPoint(rt::unitsToPixelsX(dx), rt::unitsToPixelsY(dy));
        mouseMove(peer, to);
        mouseRelease(peer, to);
        testsupport::settle();
    }

    QPointer<w_wh_co> w;
    u_tab_co_wh* tab = nullptr;

private:
    std::unique_ptr<rt::Transaction> reader_;
};

}  // namespace testsupport
