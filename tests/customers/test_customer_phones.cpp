// The company's telephones: each new line, inserted or appended, takes the
// company's number and the lowest sequence number no line on screen
// carries; of two operators numbering one company's lines at once, the
// later save is refused whole and keeps its rows.
#include "customertab_fixture.h"

#include "support/gridui.h"
#include "support/uidriver.h"

#include <QAbstractScrollArea>
#include <QTest>

namespace {

class CompanyPhones : public testsupport::CustomerTabTest {
protected:
    // A company with telephones numbered `ids`, committed, and opened.
    void openWithPhones(const QString& company, std::initializer_list<int> ids)
    {
        addCustomer(company, company);
        for (int id : ids)
            exec(QStringLiteral("INSERT INTO cust_co_ph_fax (co_no, cust_ph_fax_id) VALUES (?, ?)"), {company, id});
        ASSERT_COMMITS(tr());
        answerWith({2});  // 否: whatever the company before left unsaved
        tab->cb_new->triggerEvent(QStringLiteral("clicked"));
        lookUp(company);
        ASSERT_EQ(tab->dw_2->rowCount(), long(ids.size()));
    }
    // The number the line that `op` ("qarn_add" or "qarn_insert") begins
    // gets; its company number is checked on the way.
    long added(const char* op)
    {
        const long before = tab->dw_2->rowCount();
        tab->dw_2->triggerEvent(QString::fromLatin1(op));
        EXPECT_EQ(tab->dw_2->rowCount(), before + 1);
        const long row = tab->dw_2->getRow();
        EXPECT_EQ(tab->dw_2->getItemString(row, QStringLiteral("co_no")), tab->sle_co_no->text().trimmed());
        return long(tab->dw_2->getItemNumber(row, QStringLiteral("cust_ph_fax_id")));
    }
};

TEST_F(CompanyPhones, ANewLineTakesTheLowestNumberNoLineOnScreenCarries)
{
    ASSERT_TRUE(openTab());
    const struct {
        const char* company;
        std::initializer_list<int> stored;
        const char* before;  // what is done to the list first
        long expected;
    } cases[] = {
        {"P0", {}, "", 1},
        {"P1", {1, 2, 4}, "", 3},
        {"P2", {2, 3}, "", 1},
        {"P3", {1, 2}, "filter out 1", 3},  // a hidden line counts
        {"P4", {1, 2}, "delete 1", 1},      // a deleted one does not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        openWithPhones(QString::fromLatin1(c.company), c.stored);
        const QString before = QString::fromLatin1(c.before);
        if (before == QLatin1String("filter out 1")) {
            tab->dw_2->setFilter(QStringLiteral("cust_ph_fax_id <> 1"));
            tab->dw_2->filter();
        } else if (before == QLatin1String("delete 1")) {
            tab->dw_2->deleteRow(tab->dw_2->find(QStringLiteral("cust_ph_fax_id = 1"), 1, 2));
        }
        // Inserted and appended lines are numbered alike.
        EXPECT_EQ(added("qarn_insert"), c.expected);
        tab->dw_2->deleteRow(tab->dw_2->getRow());
        EXPECT_EQ(added("qarn_add"), c.expected);
        tab->dw_2->setFilter(QString());
        tab->dw_2->filter();
    }
    // The deletion goes before the insertion of the number it freed.
    const size_t shown = messages().size();
    ASSERT_DB_OK(*tab->dw_2, tab->dw_2->of_update(true, true, true, false));
    EXPECT_EQ(messages().size(), shown);
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM cust_co_ph_fax WHERE co_no = 'P4'")), QStringLiteral("2"));
}

TEST_F(CompanyPhones, TheListsMenuAddsANumberedLine)
{
    ASSERT_TRUE(openTab());
    openWithPhones(QStringLiteral("C1"), {1});
    testsupport::gridBlankMenu(ui, tab->dw_2, QStringLiteral("添加行"));
    testsupport::settle();
    ASSERT_EQ(tab->dw_2->rowCount(), 2);
    EXPECT_EQ(tab->dw_2->getItemNumber(2, QStringLiteral("cust_ph_fax_id")), 2);
    EXPECT_EQ(tab->dw_2->getItemString(2, QStringLiteral("co_no")), QStringLiteral("C1"));
}

TEST_F(CompanyPhones, OfTwoOperatorsNumberingAtOnceTheLaterIsRefusedWhole)
{
    ASSERT_TRUE(openTab());
    openWithPhones(QStringLiteral("C1"), {1, 2});
    tab->dw_1->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("改过的名称"));
    EXPECT_EQ(added("qarn_add"), 3);

    // Another operator, on a connection of his own, numbers a line 3 of the
    // same company and saves first.
    std::unique_ptr<rt::Transaction> other = connectAnother();
    ASSERT_DB_OK(*other, other->execute(QStringLiteral("INSERT INTO cust_co_ph_fax (co_no, cust_ph_fax_id, pf_number) "
                                                       "VALUES ('C1', 3, '8888')")));
    ASSERT_COMMITS(*other);

    ASSERT_EQ(tab->dw_2->of_update(true, true, true, false), -1);
    ASSERT_FALSE(messages().empty());
    EXPECT_TRUE(messages().back().text.contains(QStringLiteral("主键不唯一"))) << qPrintable(messages().back().text);
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")), QStringLiteral("C1"));
    EXPECT_EQ(
        committed(QStringLiteral("SELECT pf_number FROM cust_co_ph_fax WHERE co_no = 'C1' AND cust_ph_fax_id = 3")),
        QStringLiteral("8888"));
    EXPECT_FALSE(trans().hasPendingWrites());
    // The rows stay for the operator to renumber and save again.
    EXPECT_EQ(tab->dw_2->rowCount(), 3);
    EXPECT_EQ(tab->dw_2->modifiedCount(), 1);
    EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("改过的名称"));
    tab->dw_2->setItem(3, QStringLiteral("cust_ph_fax_id"), 4);
    ASSERT_DB_OK(*tab->dw_2, tab->dw_2->of_update(true, true, true, false));
    EXPECT_EQ(committed(QStringLiteral("SELECT count(*) FROM cust_co_ph_fax WHERE co_no = 'C1'")), QStringLiteral("4"));
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")),
              QStringLiteral("改过的名称"));
}

}  // namespace
