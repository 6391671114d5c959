// The company's payment methods and settlement days: a line is begun only
// for a company that has a number and takes that number; the lines are
// saved with the company in one commit, and a code given twice for one
// company fails the whole save, every row staying on screen.
#include "customertab_fixture.h"

#include "support/mouse.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QTest>

namespace {

class CompanyCodes : public testsupport::CustomerTabTest {
protected:
    void setUpFixture() override
    {
        CustomerTabTest::setUpFixture();
        for (const char* sql : {"INSERT INTO payment (payment_id, payment, priority) VALUES (1, '现金', 2)",
                                "INSERT INTO payment (payment_id, payment, priority) VALUES (2, '支票', 1)"})
            exec(QString::fromUtf8(sql));
        ASSERT_COMMITS(tr());
        addCustomer(QStringLiteral("C1"), QStringLiteral("东方商贸"));
        addCustomer(QStringLiteral("C2"), QStringLiteral("西部实业"));
        exec(QStringLiteral("INSERT INTO cust_co_payment (payment_id, co_no) VALUES (1, 'C1')"));
        ASSERT_COMMITS(tr());
        ASSERT_TRUE(openTab());
    }
    // Right-clicks the list on row `row` (0: below its rows) and chooses
    // `entry` in its menu.
    void fromMenu(u_dw* dw, const QString& entry, long row = 0)
    {
        QWidget* view = dw->view()->viewport();
        const QPoint at = row > 0 ? dw->viewportPoint(row, QPoint(10, 5))
                                  : QPoint(view->width() / 2, view->height() - 5);
        const int before = ui.driven;
        ui.onPopup([&](QMenu* menu) {
            QAction* action = testsupport::menuEntry(menu, entry);
            ASSERT_TRUE(action && action->isEnabled()) << qPrintable(entry);
            testsupport::mouseClick(menu, menu->actionGeometry(action).center());
        });
        testsupport::mouseClick(view, at, Qt::RightButton);
        testsupport::settle();
        EXPECT_EQ(ui.driven, before + 1) << "no menu";
    }
    // A line added through the list's menu with the code `code`.
    void addLine(u_dw* dw, const QString& column, const rt::Value& code)
    {
        const long before = dw->rowCount();
        fromMenu(dw, QStringLiteral("添加行"));
        ASSERT_EQ(dw->rowCount(), before + 1);
        dw->setItem(dw->getRow(), column, code);
    }
};

TEST_F(CompanyCodes, ALineIsBegunOnlyForACompanyNumberAndTakesIt)
{
    const struct {
        u_dw* dw;
        const char* begin;
    } cases[] = {
        {tab->dw_5, "qarn_insert"},
        {tab->dw_5, "qarn_add"},
        {tab->dw_6, "qarn_insert"},
        {tab->dw_6, "qarn_add"},
    };
    // No company open: row 1 of the form has no number.
    ASSERT_TRUE(tab->dw_1->getItem(1, QStringLiteral("co_no")).isNull());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(qPrintable(c.dw->objectName())) + " " + c.begin);
        clearMessages();
        c.dw->triggerEvent(QString::fromLatin1(c.begin));
        EXPECT_EQ(c.dw->rowCount(), 0);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(messages()[0].text, QStringLiteral("请先输入客户公司编号！！"));
    }
    // An empty number is a number.
    tab->dw_1->setItem(1, QStringLiteral("co_no"), QStringLiteral(""));
    clearMessages();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(qPrintable(c.dw->objectName())) + " " + c.begin);
        const long before = c.dw->rowCount();
        c.dw->triggerEvent(QString::fromLatin1(c.begin));
        ASSERT_EQ(c.dw->rowCount(), before + 1);
        EXPECT_FALSE(c.dw->getItem(c.dw->getRow(), QStringLiteral("co_no")).isNull());
        EXPECT_EQ(c.dw->getItemString(c.dw->getRow(), QStringLiteral("co_no")), QString());
    }
    EXPECT_TRUE(messages().empty());

    // An open company: the lines begun through the lists' menus take its
    // number, and nothing else is filled in.
    answerWith({2});  // 否: the lines above are not kept
    tab->cb_new->triggerEvent(QStringLiteral("clicked"));
    lookUp(QStringLiteral("C2"));
    ASSERT_EQ(tab->dw_5->rowCount() + tab->dw_6->rowCount(), 0);
    for (u_dw* dw : {tab->dw_5, tab->dw_6}) {
        for (const char* entry : {"添加行", "插入行"}) {
            SCOPED_TRACE(std::string(qPrintable(dw->objectName())) + " " + entry);
            const long before = dw->rowCount();
            fromMenu(dw, QString::fromUtf8(entry), dw->rowCount());
            ASSERT_EQ(dw->rowCount(), before + 1);
            const long row = dw->getRow();
            EXPECT_EQ(dw->getItemString(row, QStringLiteral("co_no")), QStringLiteral("C2"));
            EXPECT_TRUE(dw->getItem(row, 1).isNull());
        }
    }
    answerWith({2});  // 否: the sheet closes without the lines
}

TEST_F(CompanyCodes, TheLinesAreSavedWithTheCompanyInOneCommit)
{
    lookUp(QStringLiteral("C1"));
    ASSERT_EQ(tab->dw_5->rowCount(), 1);
    ASSERT_EQ(tab->dw_6->rowCount(), 0);
    tab->dw_1->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("东方商贸集团"));
    addLine(tab->dw_5, QStringLiteral("payment_id"), 2);
    addLine(tab->dw_6, QStringLiteral("day_name"), QStringLiteral("W5"));
    addLine(tab->dw_6, QStringLiteral("day_name"), QStringLiteral("END"));

    // Saved from the settlement days' own menu: the company and both lists.
    fromMenu(tab->dw_6, QStringLiteral("保存"));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(trans().hasPendingWrites());
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")),
              QStringLiteral("东方商贸集团"));
    EXPECT_EQ(committed(QStringLiteral("SELECT sum(payment_id) FROM cust_co_payment WHERE co_no = 'C1'")),
              QStringLiteral("3"));
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_settle_day"), QStringLiteral("co_no = 'C1'")), 2);
    for (u_dw* dw : {tab->dw_1, tab->dw_5, tab->dw_6})
        EXPECT_EQ(dw->modifiedCount(), 0) << qPrintable(dw->objectName());

    // A deleted line goes at the next save.
    tab->dw_5->setRow(1);
    answerWith({1});  // 是: delete the current line
    tab->dw_5->triggerEvent(QStringLiteral("qarn_delete"));
    ASSERT_DB_OK(*tab->dw_5, tab->dw_5->of_update(true, true, true, false));
    EXPECT_EQ(committed(QStringLiteral("SELECT payment_id FROM cust_co_payment WHERE co_no = 'C1'")),
              QStringLiteral("2"));

    // Another company shows its own lines: none.
    tab->cb_new->triggerEvent(QStringLiteral("clicked"));
    lookUp(QStringLiteral("C2"));
    EXPECT_EQ(tab->dw_5->rowCount(), 0);
    EXPECT_EQ(tab->dw_6->rowCount(), 0);
}

TEST_F(CompanyCodes, ACodeGivenTwiceFailsTheWholeSaveAndKeepsTheRows)
{
    lookUp(QStringLiteral("C1"));
    tab->dw_1->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("东方商贸集团"));
    addLine(tab->dw_6, QStringLiteral("day_name"), QStringLiteral("W1"));
    addLine(tab->dw_5, QStringLiteral("payment_id"), 1);  // the company has it already

    ASSERT_EQ(tab->dw_5->of_update(true, true, true, false), -1);
    ASSERT_FALSE(messages().empty());
    EXPECT_TRUE(messages().back().text.contains(QStringLiteral("主键不唯一"))) << qPrintable(messages().back().text);
    EXPECT_FALSE(trans().hasPendingWrites());
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")), QStringLiteral("东方商贸"));
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_payment")), 1);
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_settle_day")), 0);
    EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("东方商贸集团"));
    EXPECT_EQ(tab->dw_5->rowCount(), 2);
    EXPECT_EQ(tab->dw_5->modifiedCount(), 1);
    EXPECT_EQ(tab->dw_6->modifiedCount(), 1);

    // The operator picks another method and saves again.
    clearMessages();
    tab->dw_5->setItem(2, QStringLiteral("payment_id"), 2);
    ASSERT_DB_OK(*tab->dw_5, tab->dw_5->of_update(true, true, true, false));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")),
              QStringLiteral("东方商贸集团"));
    EXPECT_EQ(committedCount(QStringLiteral("cust_co_payment"), QStringLiteral("co_no = 'C1'")), 2);
    EXPECT_EQ(committed(QStringLiteral("SELECT day_name FROM cust_co_settle_day WHERE co_no = 'C1'")),
              QStringLiteral("W1"));
}

}  // namespace
