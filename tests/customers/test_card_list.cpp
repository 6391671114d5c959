// The card list and the card holder's telephones, driven as the operator
// does: the list follows the company and the card form follows the list;
// leaving a card saves first and anything but a save or "否" keeps the card
// with its edits; a card typed into the list is saved with its numbered
// telephones (of two operators numbering at once the later save is refused
// whole); a card is deleted from the database on its own, whole or not at
// all.
#include "customertab_fixture.h"

#include "support/gridui.h"
#include "support/mouse.h"

#include "runtime/dw/literal.h"

#include <QFile>
#include <QLineEdit>
#include <memory>

namespace {

class CardList : public testsupport::CustomerTabTest {
protected:
    // C1 with the cards K1 (telephones 1 and 2) and K2 (none); C2 with the
    // card K3; C3 without cards. Committed.
    void addCards()
    {
        addCustomer(QStringLiteral("C1"), QStringLiteral("东方商贸"));
        addCustomer(QStringLiteral("C2"), QStringLiteral("西部实业"));
        addCustomer(QStringLiteral("C3"), QStringLiteral("南方物流"));
        for (const char* sql :
             {"INSERT INTO cust_contacter (card_no, co_no, holder_nm_ch) VALUES ('K1', 'C1', '李四')",
              "INSERT INTO cust_contacter (card_no, co_no, holder_nm_ch) VALUES ('K2', 'C1', '王五')",
              "INSERT INTO cust_contacter (card_no, co_no, holder_nm_ch) VALUES ('K3', 'C2', '赵六')",
              "INSERT INTO cust_cnt_ph_fax (card_no, cust_cnt_ph_fax_id, if_ph_fax, pf_number) VALUES ('K1', 1, 'M', "
              "'139')",
              "INSERT INTO cust_cnt_ph_fax (card_no, cust_cnt_ph_fax_id, if_ph_fax, pf_number) VALUES ('K1', 2, 'P', "
              "'5551')"})
            exec(QString::fromUtf8(sql));
        ASSERT_COMMITS(tr());
    }
    // The list's row of a card, 0 when it has none.
    long listRow(const QString& card) const
    {
        return tab->dw_7->find(QStringLiteral("card_no = ") + rt::dw::quotedLiteral(card), 1, tab->dw_7->rowCount());
    }
    QString currentCard() const { return tab->dw_7->getItemString(tab->dw_7->getRow(), QStringLiteral("card_no")); }
    QString form(const char* column) const { return tab->dw_3->getItemString(1, QString::fromLatin1(column)); }
    // A left click on the list's row, where the operator clicks it.
    void clickListRow(long row)
    {
        tab->selectTab(2);
        QWidget* top = w->widget()->window();
        if (!top->isActiveWindow())
            testsupport::showActive(top);
        tab->dw_7->painter()->sync();
        const rt::ui::DwItem* item = tab->dw_7->painter()->item(QStringLiteral("card_no"));
        ASSERT_TRUE(item);
        testsupport::mouseClick(tab->dw_7->view()->viewport(), tab->dw_7->viewportPoint(row, item->rect.center()));
        testsupport::settle();
    }
    // Every pending change of the tab dropped, back to no company.
    void dropChanges()
    {
        for (qarn_u_dw* dw : tab->saveOrder())
            dw->resetUpdate();
        tab->cb_new->triggerEvent(QStringLiteral("clicked"));
        testsupport::settle();
    }
};

TEST_F(CardList, TheListFollowsTheCompanyAndTheFormFollowsTheList)
{
    addCards();
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C1"));
    ASSERT_EQ(tab->dw_7->rowCount(), 2);
    ASSERT_EQ(tab->dw_7->getRow(), 1);
    EXPECT_EQ(form("card_no"), currentCard());
    EXPECT_EQ(tab->dw_4->rowCount(), currentCard() == QLatin1String("K1") ? 2 : 0);

    // A click on the other card, nothing pending: no question, the form
    // and the telephones show that card.
    const long other = 3 - tab->dw_7->getRow();
    const QString otherCard = tab->dw_7->getItemString(other, QStringLiteral("card_no"));
    clickListRow(other);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(tab->dw_7->getRow(), other);
    EXPECT_EQ(form("card_no"), otherCard);
    EXPECT_EQ(form("holder_nm_ch"), otherCard == QLatin1String("K1") ? QStringLiteral("李四") : QStringLiteral("王五"));
    EXPECT_EQ(tab->dw_4->rowCount(), otherCard == QLatin1String("K1") ? 2 : 0);
    EXPECT_EQ(tab->dw_3->modifiedCount() + tab->dw_4->modifiedCount(), 0);

    // A company without cards offers an empty card form, nothing to save.
    dropChanges();
    lookUp(QStringLiteral("C3"));
    EXPECT_EQ(tab->dw_7->rowCount(), 0);
    ASSERT_EQ(tab->dw_3->rowCount(), 1);
    EXPECT_TRUE(tab->dw_3->getItem(1, QStringLiteral("card_no")).isNull());
    EXPECT_EQ(tab->dw_4->rowCount(), 0);
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_TRUE(messages().empty());
}

// The card form of a company without cards, opened first: its drop-down
// lists offer their rows (卡类型 lists the card types) before any card has
// been shown.
TEST_F(CardList, AnEmptyCardFormOffersTheCardTypes)
{
    addCustomer(QStringLiteral("C3"), QStringLiteral("南方物流"));
    exec(QStringLiteral("INSERT INTO card_type (card_type, card_comment) VALUES ('GOLD', '金卡'), ('VIP', '贵宾卡')"));
    ASSERT_COMMITS(tr());
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C3"));
    ASSERT_EQ(tab->dw_3->rowCount(), 1);
    rt::dw::DataStore* types = tab->dw_3->dataStore()->getChild(QStringLiteral("card_type"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->rowCount(), 2);
    EXPECT_EQ(rt::ui::close(w), 1);
}

// The first card of a company without cards, typed into the card form the
// page offers and saved through the menus, in either order: saved before
// it has a number, the save asks for the number and stores nothing; the
// list's first row, added after the form was filled, takes the card with
// everything typed, and once its number is typed the card is stored whole.
// The company is one looked up, or one just created and saved (a save that
// cleared the offered form's flags).
TEST_F(CardList, TheFirstCardTypedIntoTheOfferedFormIsStoredWhole)
{
    addCustomer(QStringLiteral("C3"), QStringLiteral("南方物流"));
    addCustomer(QStringLiteral("C4"), QStringLiteral("北方物流"));
    exec(QStringLiteral("INSERT INTO card_type (card_type, card_comment) VALUES ('GOLD', '金卡')"));
    exec(QStringLiteral("INSERT INTO settlement (settle_mode_id, settle_mode) VALUES (1, 'MONTH')"));
    ASSERT_COMMITS(tr());
    ASSERT_TRUE(openTab());
    const struct {
        const char* what;
        const char* company;
        bool created;
        bool saveFirst;
        const char* card;
    } cases[] = {
        {"looked up, saved before its number", "C3", false, true, "K31"},
        {"looked up, the list row first", "C4", false, false, "K41"},
        {"created and saved, saved before its number", "N1", true, true, "K51"},
        {"created and saved, the list row first", "N2", true, false, "K61"},
    };
    const auto said = [&] {
        QStringList texts;
        for (const auto& m : messages())
            texts << m.text;
        return texts;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString company = QString::fromLatin1(c.company);
        lookUp(company);
        if (c.created) {
            testsupport::typeIntoCell(tab->dw_1, 1, QStringLiteral("co_nm_ch"), QStringLiteral("新开公司"));
            testsupport::gridMenu(ui, tab->dw_1, 1, QStringLiteral("co_nm_ch"), QStringLiteral("保存"));
            testsupport::settle();
            ASSERT_EQ(committedCount(QStringLiteral("cust_co"), QStringLiteral("co_no = ?"), {company}), 1)
                << qPrintable(said().join(QLatin1Char('|')));
        }
        tab->selectTab(2);
        testsupport::settle();
        ASSERT_EQ(tab->dw_7->rowCount(), 0);
        ASSERT_EQ(tab->dw_3->rowCount(), 1);
        const struct {
            const char* column;
            const char* typed;
        } entries[] = {{"card_type", "金卡"},
                       {"emp_no_man", "张三"},
                       {"emp_no_sales", "张三"},
                       {"settle_mode_id", "MONTH"},
                       {"holder_nm_ch", "周八"}};
        for (const auto& e : entries)
            testsupport::typeIntoCell(tab->dw_3, 1, QString::fromLatin1(e.column), QString::fromUtf8(e.typed));
        ASSERT_EQ(form("card_type"), QStringLiteral("GOLD"));
        clearMessages();

        if (c.saveFirst) {
            testsupport::gridMenu(ui, tab->dw_3, 1, QStringLiteral("holder_nm_ch"), QStringLiteral("保存"));
            testsupport::settle();
            EXPECT_EQ(said(), QStringList{QStringLiteral("请先输入客户联系人的卡号！！")});
            EXPECT_EQ(committedCount(QStringLiteral("cust_contacter"), QStringLiteral("co_no = ?"), {company}), 0);
            EXPECT_FALSE(trans().hasPendingWrites());
            EXPECT_EQ(form("holder_nm_ch"), QStringLiteral("周八"));
            clearMessages();
        }
        // The number goes into the list's first row, added for it.
        testsupport::gridBlankMenu(ui, tab->dw_7, QStringLiteral("添加行"));
        testsupport::settle();
        ASSERT_EQ(tab->dw_7->rowCount(), 1);
        const QString card = QString::fromLatin1(c.card);
        testsupport::typeIntoCell(tab->dw_7, 1, QStringLiteral("card_no"), card);
        testsupport::gridFocus(tab->dw_3);  // taken over as the focus leaves the list
        EXPECT_EQ(form("card_no"), card);
        EXPECT_EQ(form("holder_nm_ch"), QStringLiteral("周八"));
        testsupport::gridMenu(ui, tab->dw_3, 1, QStringLiteral("holder_nm_ch"), QStringLiteral("保存"));
        testsupport::settle();
        EXPECT_TRUE(said().isEmpty()) << qPrintable(said().join(QLatin1Char('|')));
        EXPECT_EQ(
            committed(QStringLiteral("SELECT co_no || '/' || card_type || '/' || emp_no_man || '/' || emp_no_sales "
                                     "|| '/' || holder_nm_ch || '/' || emp_no FROM cust_contacter WHERE card_no "
                                     "= ?"),
                      {card}),
            company + QStringLiteral("/GOLD/E01/E01/周八/E01"));
        EXPECT_EQ(committed(QStringLiteral("SELECT settle_mode_id FROM cust_contacter WHERE card_no = ?"), {card}),
                  QStringLiteral("1"));
        EXPECT_EQ(committedCount(QStringLiteral("cust_contacter"), QStringLiteral("co_no = ?"), {company}), 1);
        EXPECT_EQ(tab->dw_3->modifiedCount(), 0);
        tab->selectTab(1);  // 新公司 stands on the first page
        testsupport::settle();
        testsupport::click(tab->cb_new);
        testsupport::settle();
        ASSERT_TRUE(tab->sle_co_no->isEnabled()) << qPrintable(said().join(QLatin1Char('|')));
    }
    EXPECT_EQ(rt::ui::close(w), 1);
}

TEST_F(CardList, LeavingACardSavesFirstAndAnythingButASaveOrNoKeepsTheCard)
{
    addCards();
    ASSERT_TRUE(openTab());
    const struct {
        const char* what;
        const char* move;  // "click" the other card, or "add" a list row through the menu
        qint16 answer;     // 1 是, 2 否, 3 取消
        bool clash;        // a new telephone repeats a stored key: the save fails
        bool moves;
        bool saved;
    } cases[] = {
        {"是 saves and moves", "click", 1, false, true, true},
        {"否 moves without saving", "click", 2, false, true, false},
        {"取消 stays", "click", 3, false, false, false},
        {"a failed save stays", "click", 1, true, false, false},
        {"取消 on a new row stays", "add", 3, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lookUp(QStringLiteral("C1"));
        const long k1 = listRow(QStringLiteral("K1"));
        ASSERT_GT(k1, 0);
        if (tab->dw_7->getRow() != k1)
            clickListRow(k1);
        ASSERT_EQ(currentCard(), QStringLiteral("K1"));
        clearMessages();

        tab->dw_3->setItem(1, QStringLiteral("holder_nm_ch"), QStringLiteral("李四海"));
        if (c.clash) {
            const long phone = tab->dw_4->insertRow(0);
            tab->dw_4->setItem(phone, QStringLiteral("card_no"), QStringLiteral("K1"));
            tab->dw_4->setItem(phone, QStringLiteral("cust_cnt_ph_fax_id"), 1);
        }
        const long rows = tab->dw_7->rowCount();
        answerWith({c.answer});
        if (c.clash)
            answerWith({1});  // the database error's 确定
        if (QLatin1String(c.move) == QLatin1String("click"))
            clickListRow(3 - k1);
        else
            testsupport::gridMenu(ui, tab->dw_7, k1, QStringLiteral("card_no"), QStringLiteral("添加行"));
        testsupport::settle();

        ASSERT_GE(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, QStringLiteral("数据已经修改！！\r\n\r\n是否保存?"));
        EXPECT_EQ(messages()[0].buttons, rt::Button::YesNoCancel);
        EXPECT_EQ(messages().size(), c.clash ? 2u : 1u);
        EXPECT_EQ(committed(QStringLiteral("SELECT holder_nm_ch FROM cust_contacter WHERE card_no = 'K1'")),
                  c.saved ? QStringLiteral("李四海") : QStringLiteral("李四"));
        EXPECT_FALSE(trans().hasPendingWrites());
        if (c.moves) {
            EXPECT_EQ(tab->dw_7->getRow(), 3 - k1);
            EXPECT_EQ(form("card_no"), QStringLiteral("K2"));
        } else {
            // The card stays with its edits, an empty card row after it.
            EXPECT_EQ(tab->dw_7->getRow(), k1);
            EXPECT_EQ(form("card_no"), QStringLiteral("K1"));
            EXPECT_EQ(form("holder_nm_ch"), QStringLiteral("李四海"));
            EXPECT_EQ(tab->dw_3->rowCount(), 2);
            EXPECT_EQ(tab->dw_4->rowCount(), c.clash ? 3 : 2);
            EXPECT_EQ(tab->dw_7->rowCount(), QLatin1String(c.move) == QLatin1String("add") ? rows + 1 : rows);
        }
        dropChanges();
        if (c.saved) {  // back as it was for the next case
            exec(QStringLiteral("UPDATE cust_contacter SET holder_nm_ch = '李四' WHERE card_no = 'K1'"));
            ASSERT_COMMITS(tr());
        }
    }
    EXPECT_EQ(rt::ui::close(w), 1);
}

TEST_F(CardList, ACardTypedIntoTheListIsSavedWithItsNumberedTelephones)
{
    addCards();
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C1"));
    tab->selectTab(2);
    testsupport::settle();
    testsupport::gridMenu(ui, tab->dw_7, tab->dw_7->getRow(), QStringLiteral("card_no"), QStringLiteral("添加行"));
    testsupport::settle();
    ASSERT_EQ(tab->dw_7->rowCount(), 3);
    ASSERT_EQ(tab->dw_7->getRow(), 3);
    EXPECT_EQ(tab->dw_7->getItemString(3, QStringLiteral("co_no")), QStringLiteral("C1"));
    ASSERT_EQ(tab->dw_3->rowCount(), 1);
    EXPECT_EQ(form("co_no"), QStringLiteral("C1"));
    EXPECT_EQ(tab->dw_4->rowCount(), 0);

    // No telephone before the card has a number.
    tab->dw_4->qarn_add();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[0].text, QStringLiteral("请先输入客户联系人的卡号！！"));
    EXPECT_EQ(tab->dw_4->rowCount(), 0);

    // The number typed into the list goes into the form as it is taken
    // over, here as the focus leaves the list.
    ASSERT_EQ(tab->dw_7->setColumn(QStringLiteral("card_no")), 1);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(testsupport::gridFocus(tab->dw_7)));
    testsupport::keyClicks(QStringLiteral("K5"));
    EXPECT_EQ(form("card_no"), QString());
    testsupport::gridFocus(tab->dw_3);
    EXPECT_EQ(form("card_no"), QStringLiteral("K5"));
    tab->dw_3->setItem(1, QStringLiteral("holder_nm_ch"), QStringLiteral("孙七"));
    tab->dw_4->qarn_add();
    testsupport::gridMenu(ui, tab->dw_4, 1, QStringLiteral("pf_number"), QStringLiteral("插入行"));
    ASSERT_EQ(tab->dw_4->rowCount(), 2);
    for (long row = 1; row <= 2; ++row) {
        EXPECT_EQ(tab->dw_4->getItemString(row, QStringLiteral("card_no")), QStringLiteral("K5"));
        EXPECT_EQ(tab->dw_4->getItemString(row, QStringLiteral("if_ph_fax")), QStringLiteral("P"));
    }
    EXPECT_EQ(tab->dw_4->getItem(1, QStringLiteral("cust_cnt_ph_fax_id")).toLong(), 2);  // inserted before 1
    EXPECT_EQ(tab->dw_4->getItem(2, QStringLiteral("cust_cnt_ph_fax_id")).toLong(), 1);
    testsupport::typeIntoCell(tab->dw_4, 1, QStringLiteral("pf_number"), QStringLiteral("8801"));
    // An extension typed and emptied again stores no extension.
    testsupport::typeIntoCell(tab->dw_4, 1, QStringLiteral("pf_ext"), QStringLiteral("12"));
    testsupport::typeIntoCell(tab->dw_4, 1, QStringLiteral("pf_ext"), QString());

    answerWith({1});  // 是
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_EQ(committed(QStringLiteral("SELECT co_no || '/' || holder_nm_ch FROM cust_contacter WHERE card_no = 'K5'")),
              QStringLiteral("C1/孙七"));
    EXPECT_EQ(committedCount(QStringLiteral("cust_cnt_ph_fax"), QStringLiteral("card_no = 'K5'")), 2);
    EXPECT_EQ(committedCount(QStringLiteral("cust_cnt_ph_fax"), QStringLiteral("card_no = 'K5' AND cust_cnt_ph_fax_id "
                                                                               "= 2 AND pf_number = '8801' AND pf_ext "
                                                                               "IS NULL")),
              1);
}

TEST_F(CardList, ANewTelephoneTakesTheLowestNumberNoLineOnScreenCarries)
{
    addCards();
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C1"));
    ASSERT_EQ(form("card_no"), currentCard());
    const struct {
        const char* what;
        QList<long> lines;
        long hidden;   // a line the filter hides, 0 none
        long deleted;  // a line deleted and not saved, 0 none
        QList<long> numbers;
    } cases[] = {
        {"the first line", {}, 0, 0, {1}},
        {"a gap first", {1, 2, 4}, 0, 0, {3, 5}},
        {"a hidden line counts", {1, 2}, 2, 0, {3}},
        {"a deleted line does not", {1, 2, 3}, 0, 2, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tab->dw_4->reset();
        for (long n : c.lines) {
            const long row = tab->dw_4->insertRow(0);
            tab->dw_4->setItem(row, QStringLiteral("card_no"), currentCard());
            tab->dw_4->setItem(row, QStringLiteral("cust_cnt_ph_fax_id"), qint32(n));
        }
        if (c.hidden) {
            tab->dw_4->setFilter(QStringLiteral("cust_cnt_ph_fax_id <> %1").arg(c.hidden));
            tab->dw_4->filter();
        }
        if (c.deleted)
            tab->dw_4->deleteRow(
                tab->dw_4->find(QStringLiteral("cust_cnt_ph_fax_id = %1").arg(c.deleted), 1, tab->dw_4->rowCount()));
        QList<long> numbers;
        for (qsizetype i = 0; i < c.numbers.size(); ++i) {
            tab->dw_4->qarn_add();
            numbers << tab->dw_4->getItem(tab->dw_4->rowCount(), QStringLiteral("cust_cnt_ph_fax_id")).toLong();
        }
        EXPECT_EQ(numbers, c.numbers);
        tab->dw_4->setFilter(QString());
        tab->dw_4->filter();
    }
    EXPECT_TRUE(messages().empty());
    dropChanges();
}

TEST_F(CardList, OfTwoOperatorsNumberingAtOnceTheLaterIsRefusedWhole)
{
    addCards();
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C1"));
    const long k1 = listRow(QStringLiteral("K1"));
    if (tab->dw_7->getRow() != k1)
        clickListRow(k1);
    ASSERT_EQ(tab->dw_4->rowCount(), 2);

    // The other operator's screen gave K1's next telephone number 3 and
    // saved first.
    std::unique_ptr<rt::Transaction> other = connectAnother();
    ASSERT_DB_OK(*other,
                 other->execute(QStringLiteral("INSERT INTO cust_cnt_ph_fax (card_no, cust_cnt_ph_fax_id, pf_number) "
                                               "VALUES ('K1', 3, '7001')")));
    ASSERT_COMMITS(*other);

    tab->dw_1->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("东方商贸集团"));
    tab->dw_4->qarn_add();
    ASSERT_EQ(tab->dw_4->getItem(3, QStringLiteral("cust_cnt_ph_fax_id")).toLong(), 3);
    tab->dw_4->setItem(3, QStringLiteral("pf_number"), QStringLiteral("7002"));
    EXPECT_EQ(tab->dw_4->of_update(true, true, true, false), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("主键不唯一"))) << qPrintable(messages()[0].text);
    EXPECT_FALSE(trans().hasPendingWrites());
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")), QStringLiteral("东方商贸"));
    EXPECT_EQ(committed(QStringLiteral("SELECT pf_number FROM cust_cnt_ph_fax WHERE card_no = 'K1' AND "
                                       "cust_cnt_ph_fax_id = 3")),
              QStringLiteral("7001"));
    // Every row stays on screen for the operator to mend.
    EXPECT_EQ(tab->dw_1->modifiedCount(), 1);
    EXPECT_EQ(tab->dw_4->modifiedCount(), 1);
    EXPECT_EQ(tab->dw_4->getItemString(3, QStringLiteral("pf_number")), QStringLiteral("7002"));
    answerWith({2});  // 否: the sheet closes without them
}

TEST_F(CardList, DeletingACardRemovesItAndItsTelephonesAtOnceAndNothingElse)
{
    addCards();
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C1"));
    tab->selectTab(2);  // the card list's page
    testsupport::settle();

    // A row never saved goes from the list alone: one without a number,
    // and one whose typed number another company's card carries.
    for (const rt::Value& typed : {rt::Value::null(rt::Type::String), rt::Value(QStringLiteral("K3"))}) {
        SCOPED_TRACE(typed.isNull() ? "no number" : "K3");
        testsupport::gridMenu(ui, tab->dw_7, 1, QStringLiteral("card_no"), QStringLiteral("添加行"));
        testsupport::settle();
        ASSERT_EQ(tab->dw_7->rowCount(), 3);
        ASSERT_EQ(tab->dw_7->getRow(), 3);
        tab->dw_7->setItem(3, QStringLiteral("card_no"), typed);
        answerWith({1});
        testsupport::gridMenu(ui, tab->dw_7, 3, QStringLiteral("card_no"), QStringLiteral("删除行"));
        testsupport::settle();
        EXPECT_EQ(tab->dw_7->rowCount(), 2);
        EXPECT_EQ(committed(QStringLiteral("SELECT co_no FROM cust_contacter WHERE card_no = 'K3'")),
                  QStringLiteral("C2"));
        EXPECT_EQ(committedCount(QStringLiteral("cust_contacter")), 3);
    }
    EXPECT_EQ(messages().size(), 2u);  // the two questions only
    clearMessages();

    const long k1 = listRow(QStringLiteral("K1"));
    if (tab->dw_7->getRow() != k1)
        clickListRow(k1);
    ASSERT_EQ(currentCard(), QStringLiteral("K1"));
    tab->dw_1->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("东方商贸集团"));  // pending, stays so

    answerWith({2});  // 取消
    testsupport::gridMenu(ui, tab->dw_7, k1, QStringLiteral("card_no"), QStringLiteral("删除行"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("删除本条数据将同时删除相应的客户信息以及该客户的所有相关信息！！\r\n是否确定？"));
    EXPECT_EQ(messages()[0].buttons, rt::Button::OKCancel);
    EXPECT_EQ(messages()[0].defaultButton, 2);
    EXPECT_EQ(tab->dw_7->rowCount(), 2);
    EXPECT_EQ(committedCount(QStringLiteral("cust_contacter")), 3);

    answerWith({1});  // 确定: no second question
    testsupport::gridMenu(ui, tab->dw_7, k1, QStringLiteral("card_no"), QStringLiteral("删除行"));
    testsupport::settle();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(committedCount(QStringLiteral("cust_contacter"), QStringLiteral("card_no = 'K1'")), 0);
    EXPECT_EQ(committedCount(QStringLiteral("cust_cnt_ph_fax")), 0);
    EXPECT_EQ(committedCount(QStringLiteral("cust_contacter")), 2);
    EXPECT_FALSE(trans().hasPendingWrites());
    ASSERT_EQ(tab->dw_7->rowCount(), 1);
    EXPECT_EQ(form("card_no"), QStringLiteral("K2"));
    EXPECT_EQ(tab->dw_7->deletedCount() + tab->dw_3->modifiedCount() + tab->dw_4->modifiedCount(), 0);
    EXPECT_EQ(tab->dw_1->modifiedCount(), 1);
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")), QStringLiteral("东方商贸"));

    // The last card gone, the form offers an empty card.
    answerWith({1});
    testsupport::gridMenu(ui, tab->dw_7, 1, QStringLiteral("card_no"), QStringLiteral("删除行"));
    testsupport::settle();
    EXPECT_EQ(tab->dw_7->rowCount(), 0);
    EXPECT_EQ(committedCount(QStringLiteral("cust_contacter"), QStringLiteral("co_no = 'C1'")), 0);
    ASSERT_EQ(tab->dw_3->rowCount(), 1);
    EXPECT_TRUE(tab->dw_3->getItem(1, QStringLiteral("card_no")).isNull());
    answerWith({2});  // 否: the sheet closes without the company's change
}

TEST_F(CardList, AFailedCardDeleteUndoesItAllAndKeepsTheRow)
{
    addCards();
    // Something else holds K1, so the card's own statement fails after its
    // telephones went.
    exec(QStringLiteral("CREATE TABLE card_hold (card_no char(12) REFERENCES cust_contacter (card_no))"));
    exec(QStringLiteral("INSERT INTO card_hold (card_no) VALUES ('K1')"));
    ASSERT_COMMITS(tr());
    ASSERT_TRUE(openTab());
    gnv_app->of_set_dberrorlogsvr(true);
    lookUp(QStringLiteral("C1"));
    tab->selectTab(2);  // the card list's page
    testsupport::settle();
    const long k1 = listRow(QStringLiteral("K1"));
    if (tab->dw_7->getRow() != k1)
        clickListRow(k1);

    answerWith({1});
    testsupport::gridMenu(ui, tab->dw_7, k1, QStringLiteral("card_no"), QStringLiteral("删除行"));
    testsupport::settle();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[1].text, QStringLiteral("删除公司客户信息失败！！"));
    EXPECT_FALSE(trans().hasPendingWrites());
    EXPECT_EQ(committedCount(QStringLiteral("cust_cnt_ph_fax"), QStringLiteral("card_no = 'K1'")), 2);
    EXPECT_EQ(committedCount(QStringLiteral("cust_contacter"), QStringLiteral("card_no = 'K1'")), 1);
    // The row and its card stay on screen.
    EXPECT_EQ(tab->dw_7->rowCount(), 2);
    EXPECT_EQ(currentCard(), QStringLiteral("K1"));
    EXPECT_EQ(tab->dw_4->rowCount(), 2);
    QFile log(appFolder() + QStringLiteral("dberror1.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromLocal8Bit(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("DELETE FROM cust_contacter"))) << qPrintable(logged);
    EXPECT_FALSE(logged.contains(QStringLiteral("'K1'")));
}

}  // namespace
