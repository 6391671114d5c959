// The card page: its layout fills the page at every size and after the
// splitters are dragged, without overlaps, without reaching outside the
// page and with the bars' limits in order; the card form shows a card of
// the card list with its telephones, begins a card not yet stored from the
// card list and the company, and is saved with the company as one unit.
#include "customertab_fixture.h"

#include "runtime/application.h"
#include "runtime/dw/literal.h"
#include "runtime/units.h"
#include "support/uidriver.h"

#include <QTest>
#include <memory>
#include <string>

namespace {

class CardPage : public testsupport::CustomerTabTest {
protected:
    // The sheet at `width` x `height`, page 2 shown.
    void showCards(int width, int height)
    {
        w->setSize(width, height);
        tab->selectTab(2);
        testsupport::settle();
    }
    // What the page shows wrong, and the layout's own rules: the list, the
    // bar st_5 and the form side by side under the top margin, st_2 and
    // the telephones below them, all meeting on screen, inside the page;
    // each bar's limits in order and inside the page.
    void expectLaidOut(const std::string& when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(testsupport::layoutFaults(w).join(QStringLiteral("; ")).toStdString(), "");
        const auto px = [](rt::ui::Visual* v) { return v->widget()->geometry(); };
        const QRect page(QPoint(0, 0), px(tab->tabpage_2).size());
        EXPECT_EQ(tab->dw_7->x(), 0);
        for (rt::ui::Visual* v : {static_cast<rt::ui::Visual*>(tab->dw_7), static_cast<rt::ui::Visual*>(tab->st_5),
                                  static_cast<rt::ui::Visual*>(tab->dw_3)}) {
            EXPECT_EQ(v->y(), 10) << qPrintable(v->objectName());
            EXPECT_EQ(px(v).height(), px(tab->dw_7).height()) << qPrintable(v->objectName());
        }
        EXPECT_EQ(px(tab->dw_7).right() + 1, px(tab->st_5).left());
        EXPECT_EQ(px(tab->st_5).right() + 1, px(tab->dw_3).left());
        EXPECT_EQ(px(tab->dw_3).bottom() + 1, px(tab->st_2).top());
        EXPECT_EQ(px(tab->st_2).bottom() + 1, px(tab->dw_4).top());
        EXPECT_EQ(px(tab->dw_4).bottom() + 1, page.height());
        for (rt::ui::Visual* v : {static_cast<rt::ui::Visual*>(tab->dw_3), static_cast<rt::ui::Visual*>(tab->st_2),
                                  static_cast<rt::ui::Visual*>(tab->dw_4)})
            EXPECT_TRUE(page.contains(px(v)) || px(v).isEmpty()) << qPrintable(v->objectName());
        const int width = tab->tabpage_2->width();
        const int height = tab->tabpage_2->height();
        EXPECT_LE(tab->st_5->of_get_leftlimit(), tab->st_5->of_get_rightlimit());
        EXPECT_LE(tab->st_5->of_get_rightlimit(), std::max(width - 26, 1));
        EXPECT_LE(tab->st_2->of_get_toplimit(), tab->st_2->of_get_bottomlimit());
        EXPECT_LE(tab->st_2->of_get_bottomlimit(), std::max(height - 16, 1));
    }

    // C1 with its customer manager and salesperson, and card K1 with a
    // telephone; C2 without cards. Committed.
    void addCards()
    {
        addCustomer(QStringLiteral("C1"), QStringLiteral("东方商贸"));
        addCustomer(QStringLiteral("C2"), QStringLiteral("西部实业"));
        for (const char* sql :
             {"UPDATE cust_co SET emp_no_man = 'E02', emp_no_sales = 'E03' WHERE co_no = 'C1'",
              "INSERT INTO cust_contacter (card_no, co_no, holder_nm_ch, emp_no, emp_no_man) "
              "VALUES ('K1', 'C1', '李四', 'E09', 'E08')",
              "INSERT INTO cust_cnt_ph_fax (card_no, cust_cnt_ph_fax_id, if_ph_fax, pf_number) VALUES ('K1', 1, 'M', "
              "'139')"})
            exec(QString::fromUtf8(sql));
        ASSERT_COMMITS(tr());
    }
    // The card list's row for `card` (a new row when the list lacks it),
    // made current, and the card form retrieved for it, as the card list
    // does when its current row changes.
    void showCard(const QString& card)
    {
        long row = tab->dw_7->find(QStringLiteral("card_no = ") + rt::dw::quotedLiteral(card), 1,
                                   tab->dw_7->rowCount());
        if (row <= 0) {
            row = tab->dw_7->insertRow(0);
            tab->dw_7->setItem(row, QStringLiteral("co_no"), tab->dw_1->getItem(1, QStringLiteral("co_no")));
            tab->dw_7->setItem(row, QStringLiteral("card_no"), card);
        }
        ASSERT_EQ(tab->dw_7->setRow(row), 1);
        tab->dw_3->of_retrieve(card);
        testsupport::settle();
    }
    QString card(const char* column) const { return tab->dw_3->getItemString(1, QString::fromLatin1(column)); }
};

TEST_F(CardPage, ThePageIsFilledAtEverySize)
{
    ASSERT_TRUE(openTab());
    for (const QSize size : {QSize(3200, 2200), QSize(2600, 1500), QSize(4200, 2800), QSize(1300, 800)}) {
        showCards(size.width(), size.height());
        const std::string label = std::to_string(size.width()) + "x" + std::to_string(size.height());
        expectLaidOut(label);
        // The list takes a quarter of the width, the upper band six tenths
        // of the height under the margin and beside the bar.
        const int width = tab->tabpage_2->width();
        const int height = tab->tabpage_2->height();
        EXPECT_EQ(tab->st_5->x(), qRound(width * 0.25)) << label;
        EXPECT_EQ(tab->st_2->y(), 10 + qRound((height - 26) * 0.6)) << label;
        EXPECT_EQ(tab->st_2->x(), 10) << label;
    }
}

TEST_F(CardPage, SplitterDropsShareThePageAnewWithinTheirLimits)
{
    ASSERT_TRUE(openTab());
    showCards(3200, 2200);
    const int width = tab->tabpage_2->width();
    const int height = tab->tabpage_2->height();

    // Each bar stops at its limit, stores where it stopped as its share,
    // and the page is laid out again at once.
    drag(tab->st_5, -3000, 0);
    EXPECT_EQ(tab->st_5->x(), 800);
    EXPECT_EQ(tab->id_t2v1, rt::Decimal(800) / width);
    expectLaidOut("list narrowed");
    drag(tab->st_5, 5000, 0);
    EXPECT_EQ(tab->st_5->x(), width - 600);
    expectLaidOut("list widened");
    drag(tab->st_2, 0, -3000);
    EXPECT_EQ(tab->st_2->y(), 800);
    EXPECT_EQ(tab->id_t2h, rt::Decimal(790) / (height - 26));
    expectLaidOut("band lowered");
    drag(tab->st_2, 0, 5000);
    EXPECT_EQ(tab->st_2->y(), height - 300);
    expectLaidOut("band raised");

    // The shares hold as the sheet shrinks and grows, down to a page too
    // small for the limits.
    for (const QSize size : {QSize(1500, 1000), QSize(900, 500), QSize(4000, 2600)}) {
        showCards(size.width(), size.height());
        expectLaidOut("after the drags at " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
    }

    // A drop on a page with no height to share keeps the share it had,
    // and divides by nothing (no system error).
    int systemErrors = 0;
    rt::setSystemErrorHandler([&] { ++systemErrors; });
    const std::shared_ptr<void> handlerBack(nullptr, [](void*) { rt::setSystemErrorHandler({}); });
    const rt::Decimal share = tab->id_t2h;
    tab->tabpage_2->setSize(tab->tabpage_2->width(), 26);
    ASSERT_EQ(tab->tabpage_2->height(), 26);
    drag(tab->st_2, 0, 0);
    EXPECT_EQ(tab->id_t2h, share);
    EXPECT_EQ(systemErrors, 0);
}

TEST_F(CardPage, TheCardFormShowsTheCardOfTheListWithItsTelephones)
{
    addCards();
    // K1's holder in full and a second telephone, for the picture.
    for (const char* sql :
         {"UPDATE cust_contacter SET holder_nm_en = 'LI SI', sex = 'M', cert_kind = '1', cert_no = "
          "'110101198001010011', "
          "card_fare = 200, p_e_mail = 'lisi@example.com' WHERE card_no = 'K1'",
          "INSERT INTO cust_cnt_ph_fax (card_no, cust_cnt_ph_fax_id, if_ph_fax, pf_number, pf_ext) VALUES ('K1', 2, "
          "'P', '65512345', '808')"})
        exec(QString::fromUtf8(sql));
    ASSERT_COMMITS(tr());
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C1"));
    ASSERT_EQ(tab->dw_7->rowCount(), 1);
    showCard(QStringLiteral("K1"));
    ASSERT_EQ(tab->dw_3->rowCount(), 1);
    // Shown as stored: nothing filled in, nothing to save.
    EXPECT_EQ(card("holder_nm_ch"), QStringLiteral("李四"));
    EXPECT_EQ(card("emp_no"), QStringLiteral("E09"));
    EXPECT_EQ(card("emp_no_man"), QStringLiteral("E08"));
    EXPECT_EQ(tab->dw_3->modifiedCount(), 0);
    ASSERT_EQ(tab->dw_4->rowCount(), 2);
    EXPECT_EQ(tab->dw_4->getItemString(1, QStringLiteral("pf_number")), QStringLiteral("139"));
    showCards(4400, 2200);
    testsupport::screenshot(w, QStringLiteral("w_wh_co-cards.png"));
    EXPECT_DB_OK(*tab->dw_3, tab->dw_3->of_update(true, true, true, false));
    EXPECT_TRUE(messages().empty());
}

TEST_F(CardPage, ACardNotStoredIsBegunFromTheListAndTheCompanyAndSavedWithIt)
{
    addCards();
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C1"));
    showCard(QStringLiteral("K1"));
    ASSERT_EQ(tab->dw_4->rowCount(), 1);
    showCard(QStringLiteral("K2"));
    ASSERT_EQ(tab->dw_3->rowCount(), 1);
    EXPECT_EQ(card("co_no"), QStringLiteral("C1"));
    EXPECT_EQ(card("card_no"), QStringLiteral("K2"));
    EXPECT_EQ(card("emp_no_man"), QStringLiteral("E02"));
    EXPECT_EQ(card("emp_no_sales"), QStringLiteral("E03"));
    EXPECT_EQ(card("emp_no"), QStringLiteral("E01"));
    EXPECT_EQ(card("credit_level"), QStringLiteral("CCC"));
    EXPECT_EQ(tab->dw_4->rowCount(), 0);  // not the telephones of K1, shown before
    // The form's own insert and add do nothing: its card comes from the list.
    for (const char* begin : {"qarn_insert", "qarn_add"}) {
        tab->dw_3->triggerEvent(QString::fromLatin1(begin));
        EXPECT_EQ(tab->dw_3->rowCount(), 1) << begin;
    }

    // Saved with the company, in one commit.
    tab->dw_3->setItem(1, QStringLiteral("holder_nm_ch"), QStringLiteral("王五"));
    tab->dw_1->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("东方商贸集团"));
    ASSERT_DB_OK(*tab->dw_3, tab->dw_3->of_update(true, true, true, false));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(trans().hasPendingWrites());
    EXPECT_EQ(committed(QStringLiteral("SELECT co_no || '/' || emp_no || '/' || emp_no_man || '/' || emp_no_sales "
                                       "|| '/' || holder_nm_ch FROM cust_contacter WHERE card_no = 'K2'")),
              QStringLiteral("C1/E01/E02/E03/王五"));
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")),
              QStringLiteral("东方商贸集团"));

    // A number another operator has meanwhile given to a card of his: the
    // whole save is refused, and the form and the company keep their edits.
    std::unique_ptr<rt::Transaction> other = connectAnother();
    ASSERT_DB_OK(*other,
                 other->execute(QStringLiteral("INSERT INTO cust_contacter (card_no, co_no) VALUES ('K3', 'C2')")));
    ASSERT_COMMITS(*other);
    showCard(QStringLiteral("K3"));
    ASSERT_EQ(card("co_no"), QStringLiteral("C2"));  // stored: shown as it is
    ASSERT_EQ(tab->dw_3->rowCount(), 1);
    tab->dw_7->setItem(tab->dw_7->getRow(), QStringLiteral("card_no"), QStringLiteral("K4"));
    showCard(QStringLiteral("K4"));
    tab->dw_3->setItem(1, QStringLiteral("card_no"), QStringLiteral("K3"));
    tab->dw_1->setItem(1, QStringLiteral("co_nm_ch"), QStringLiteral("东方"));
    ASSERT_EQ(tab->dw_3->of_update(true, true, true, false), -1);
    ASSERT_FALSE(messages().empty());
    EXPECT_TRUE(messages().back().text.contains(QStringLiteral("主键不唯一"))) << qPrintable(messages().back().text);
    EXPECT_FALSE(trans().hasPendingWrites());
    EXPECT_EQ(committed(QStringLiteral("SELECT co_nm_ch FROM cust_co WHERE co_no = 'C1'")),
              QStringLiteral("东方商贸集团"));
    EXPECT_EQ(committed(QStringLiteral("SELECT co_no FROM cust_contacter WHERE card_no = 'K3'")), QStringLiteral("C2"));
    EXPECT_EQ(tab->dw_3->modifiedCount(), 1);
    EXPECT_EQ(tab->dw_1->getItemString(1, QStringLiteral("co_nm_ch")), QStringLiteral("东方"));
    answerWith({2});  // 否: the sheet closes without them
}

TEST_F(CardPage, WithoutACardListRowTheNewCardHasOnlyItsEnteringEmployee)
{
    addCards();
    ASSERT_TRUE(openTab());
    lookUp(QStringLiteral("C2"));
    ASSERT_EQ(tab->dw_7->rowCount(), 0);
    tab->dw_3->of_retrieve(QStringLiteral("K9"));
    ASSERT_EQ(tab->dw_3->rowCount(), 1);
    EXPECT_TRUE(tab->dw_3->getItem(1, QStringLiteral("card_no")).isNull());
    EXPECT_TRUE(tab->dw_3->getItem(1, QStringLiteral("co_no")).isNull());
    EXPECT_TRUE(tab->dw_3->getItem(1, QStringLiteral("emp_no_man")).isNull());
    EXPECT_EQ(card("emp_no"), QStringLiteral("E01"));
    answerWith({2});  // 否: the sheet closes without it
}

}  // namespace
