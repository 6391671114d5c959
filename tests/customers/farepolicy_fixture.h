// The fare policy sheets on the business fixture: the maintenance sheet
// w_wh_khzc and the query w_ask_kuzc, with the steps their tests share:
// policies and grants stored, the operator's double-clicks on a list (a
// row, or with row 0 a heading), and what is committed, read on a
// connection of its own.
#pragma once

#include "support/businessfixture.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"

#include "customers/w_ask_kuzc.h"
#include "customers/w_wh_khzc.h"
#include "runtime/events.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <memory>

namespace testsupport {

class FarePolicyTest : public BusinessTest {
protected:
    void TearDown() override
    {
        reader_.reset();
        BusinessTest::TearDown();
    }

    // A policy, committed: number, route, airline.
    void addPolicy(long number, const QString& route, const QString& airline = QStringLiteral("MU"))
    {
        exec(QStringLiteral("INSERT INTO kuzczb (zc_xh, zc_router, air_code2, zc_dt_s, zc_dt_e) VALUES (?, ?, ?, "
                            "'2026-12-01 00:00:00', '2027-03-31 00:00:00')"),
             {number, route, airline});
        ASSERT_COMMITS(tr());
    }
    void addGrant(long policy, const QString& company)
    {
        exec(QStringLiteral("INSERT INTO kuzc_co (zc_xh, co_no) VALUES (?, ?)"), {policy, company});
        ASSERT_COMMITS(tr());
    }
    // The airlines and companies C1 to C3 the policies name, committed.
    void addCompanies()
    {
        addAirline(QStringLiteral("MU"), QStringLiteral("东方航空"));
        addAirline(QStringLiteral("CA"), QStringLiteral("国际航空"));
        addCustomer(QStringLiteral("C1"), QStringLiteral("东方商贸"));
        addCustomer(QStringLiteral("C2"), QStringLiteral("西部实业"), QStringLiteral("Y"));
        addCustomer(QStringLiteral("C3"), QStringLiteral("南方旅游"));
    }
    // The companies, then policies 1 (上海-北京, MU) and 2 (北京-广州, CA)
    // with every text column filled, and every company of type T1
    // 企业客户, committed: the widest rows the lists show.
    void addFilledPolicies()
    {
        addCompanies();
        addPolicy(1, QStringLiteral("上海-北京"));
        addPolicy(2, QStringLiteral("北京-广州"), QStringLiteral("CA"));
        exec(QStringLiteral("UPDATE kuzczb SET zc_flight = 'MU5101 MU5103', zc_class = 'Y B', zc_price = '七折', "
                            "zc_dt_describe = '周一至周五', zc_comment = '公务出行'"));
        exec(QStringLiteral("UPDATE cust_co SET co_type = 'T1'"));
        exec(QStringLiteral("INSERT INTO co_type (co_type, co_comment) VALUES ('T1', '企业客户')"));
        ASSERT_COMMITS(tr());
    }

    // The maintenance sheet, open and settled.
    w_wh_khzc* openPolicies()
    {
        w = openSheet<w_wh_khzc>();
        tab = w ? w->tab_1 : nullptr;
        EXPECT_TRUE(tab && tab->dw_1 && tab->dw_4);
        settle();
        return w;
    }
    // A double-click as the operator's mouse gives it on list `dw` of page
    // `page`: on row `row` or, with row 0, on the heading of `column` (Ctrl
    // held adds a row to the selection).
    void doubleClick(int page, u_dw* dw, long row, const QString& column, Qt::KeyboardModifiers keys = {})
    {
        tab->selectTab(page);
        settle();
        QPoint at = gridCell(dw, std::max(1L, row), column);
        if (row == 0)
            at.setY(5);
        QWidget* viewport = dw->view()->viewport();
        mouseDoubleClick(viewport, at, Qt::LeftButton, keys);
        mouseMove(viewport, at);
        settle();
    }
    static long rowOf(u_dw* dw, const QString& column, const rt::Value& value)
    {
        for (long r = 1; r <= dw->rowCount(); ++r)
            if (dw->getItem(r, column).toString() == value.toString())
                return r;
        return 0;
    }
    // The values of `column` of the rows `dw` shows, in order, blank-joined.
    static QString shown(u_dw* dw, const QString& column)
    {
        QStringList out;
        for (long r = 1; r <= dw->rowCount(); ++r)
            out << dw->getItem(r, column).toString();
        return out.join(QLatin1Char(' '));
    }
    // The committed rows of a query, each row's values joined by ":", rows
    // sorted and blank-joined.
    QString committed(const QString& sql)
    {
        if (!reader_)
            reader_ = connectAnother();
        QStringList rows;
        rt::Cursor c = reader_->declareCursor(sql);
        EXPECT_EQ(c.open(), 0) << qPrintable(reader_->sqlErrText());
        std::vector<rt::Value> row;
        while (c.fetch(row) == 0) {
            QStringList values;
            for (const rt::Value& v : row)
                values << v.toString();
            rows << values.join(QLatin1Char(':'));
        }
        c.close();
        reader_->rollback();
        rows.sort();
        return rows.join(QLatin1Char(' '));
    }
    QString storedGrants() { return committed(QStringLiteral("SELECT zc_xh, co_no FROM kuzc_co")); }
    QString storedPolicies() { return committed(QStringLiteral("SELECT zc_xh FROM kuzczb")); }
    // A statement of another operator, committed on a connection of its own.
    void byAnother(const QString& sql, const rt::Args& args = {})
    {
        std::unique_ptr<rt::Transaction> other = connectAnother();
        ASSERT_DB_OK(*other, other->execute(sql, args));
        ASSERT_COMMITS(*other);
    }

    QPointer<w_wh_khzc> w;
    u_khzc* tab = nullptr;

private:
    std::unique_ptr<rt::Transaction> reader_;
};

}  // namespace testsupport
