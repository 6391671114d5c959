// The consumption sheet's fixture: the server's clock stopped at 10 March
// 2026 15:20 (so the default period runs from 3 March), the companies and
// cards of the tree, gnv_app's date service on (as the application's
// start-up leaves it), sales written straight into tick_saled, and the tree
// and the grid read and driven as the operator sees them.
//
// Companies (cust_co):  C001 东方公司, C002 (no name), C003 无卡公司 (no
// cards), O'K1 奥克公司 (a quote in its number).
// Cards (cust_contacter): K002 王五 and K001 李四 of C001, K010 (no holder)
// of O'K1, K099 李九 of no company.
#pragma once

#include "support/businessfixture.h"
#include "support/mouse.h"
#include "support/procedurestandin.h"
#include "support/treeui.h"
#include "support/uidriver.h"

#include "customers/w_cust_consume.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/ui/tree.h"

#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace consumetest {

class ConsumeTest : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        clock_ = std::make_unique<testsupport::ServerClockStandIn>("2026-03-10 15:20:00");
        gnv_app->of_set_basesvr(true);  // the date service, as the application's start-up switches it on
        addCustomer(QStringLiteral("C001"), QStringLiteral("东方公司"));
        addCustomer(QStringLiteral("C002"), QStringLiteral("无名"));
        addCustomer(QStringLiteral("C003"), QStringLiteral("无卡公司"));
        addCustomer(QStringLiteral("O'K1"), QStringLiteral("奥克公司"));
        exec(QStringLiteral("UPDATE cust_co SET co_nm_ch = NULL WHERE co_no = 'C002'"));
        ASSERT_COMMITS(tr());
        addCard(QStringLiteral("K002"), QStringLiteral("C001"), QStringLiteral("王五"));
        addCard(QStringLiteral("K001"), QStringLiteral("C001"), QStringLiteral("李四"));
        addCard(QStringLiteral("K010"), QStringLiteral("O'K1"), rt::Value::null(rt::Type::String));
        addCard(QStringLiteral("K099"), rt::Value::null(rt::Type::String), QStringLiteral("李九"));
    }
    void TearDown() override
    {
        clock_.reset();
        BusinessTest::TearDown();
    }

    void addCard(const QString& card, const rt::Value& coNo, const rt::Value& holder)
    {
        exec(QStringLiteral(
                 "INSERT INTO cust_contacter (card_no, co_no, holder_nm_ch, card_type) VALUES (?, ?, ?, 'A')"),
             {card, coNo, holder});
        ASSERT_COMMITS(tr());
    }

    // One sale record, committed: `at` as rt::datetime reads it, `fare` the
    // sale price; the other amounts follow from it (face fare = fare + 100,
    // protect price 90 % of it to the cent, the rewards and refunds small
    // fixed parts).
    void addSale(qint32 flowId, const rt::Value& coNo, const char* code, const char* number, const char* at,
                 const char* fare)
    {
        const rt::Decimal f = *rt::Decimal::parse(fare);
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, emp_no, co_no, air_code3, tkt_no, tkt_type, "
                            "tkt_i_d, passenger, hd_ct_code3, dt_do, sale_fare, face_fare, protect_fare, bouns_co, "
                            "bouns_psn, bonus_back, refund_back, refund_back_w, receive_fare, bouns_tl_fang, "
                            "if_bouns_back) VALUES (?, ?, 'E01', ?, ?, ?, 'B', 'D', 'ZHANG/SAN', 'PEK-SHA', ?, ?, ?, "
                            "?, 0.10, 0.20, 0.30, 0.01, 0.02, ?, 0.05, 'P')"),
             {flowId, flowId, coNo, QString::fromLatin1(code), QString::fromLatin1(number), rt::Value(rt::datetime(at)),
              f, f + rt::Decimal(100), (f * *rt::Decimal::parse("0.9")).rounded(2), f});
        ASSERT_COMMITS(tr());
    }

    w_cust_consume* openConsume()
    {
        auto* w = openSheet<w_cust_consume>();
        testsupport::settle();
        return w;
    }

    // The tree --------------------------------------------------------------
    static qint64 root(const u_tv* tv) { return testsupport::treeRoot(tv); }
    static QStringList labels(const u_tv* tv, qint64 parent) { return testsupport::treeLabels(tv, parent); }
    static qint64 child(const u_tv* tv, qint64 parent, const QString& label)
    {
        return testsupport::treeChild(tv, parent, label);
    }
    // A click on a tree item, as the operator's mouse gives it (its parent
    // expanded first, as the operator would).
    static void clickItem(u_tv* tv, qint64 handle)
    {
        rt::ui::TreeViewItem item;
        ASSERT_EQ(tv->getItem(handle, item), 1);
        const qint64 parent = tv->findItem(rt::ui::TreeView::ParentTreeItem, handle);
        if (parent > 0)
            tv->expandItem(parent);
        QTreeWidget* tw = tv->treeWidget();
        const QList<QTreeWidgetItem*> found = tw->findItems(item.label, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tw->scrollToItem(found.first());
        testsupport::mouseClick(tw->viewport(), tw->visualItemRect(found.first()).center());
        testsupport::settle();
    }
    // The company item of that label clicked.
    static void chooseCompany(w_cust_consume* w, const QString& label)
    {
        const qint64 h = child(w->tv_1, root(w->tv_1), label);
        ASSERT_GT(h, 0) << qPrintable(label);
        clickItem(w->tv_1, h);
    }

    std::unique_ptr<testsupport::ServerClockStandIn> clock_;
};

}  // namespace consumetest
