// The customer sheet w_wh_co opened on the business fixture, with the
// steps its tests share: looking a company up, reading what is committed
// (from a connection of its own, so only committed rows count) and the
// state of the lookup strip.
#pragma once

#include "support/businessfixture.h"
#include "support/layoutcheck.h"

#include "customers/w_wh_co.h"
#include "runtime/events.h"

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
    long committedCount(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        return committed(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + where).toLong();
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

    QPointer<w_wh_co> w;
    u_tab_co_wh* tab = nullptr;

private:
    std::unique_ptr<rt::Transaction> reader_;
};

}  // namespace testsupport
