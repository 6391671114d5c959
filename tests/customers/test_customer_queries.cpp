// The read-only customer and card queries: every company or card in the
// list, the record and telephones of the list's current row following it
// (moved with real keys), the empty form for a row that is gone or for no
// current row, nothing editable and nothing written, the pages filling the
// tab at every size, the record whole at the size the sheet opens, and the
// main menu's items.
#include "customertab_fixture.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"

#include "customers/w_ask_co.h"
#include "customers/w_ask_cust_contacter.h"
#include "runtime/dw/literal.h"
#include "runtime/ui/windows.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

using testsupport::settle;

// A company whose number and name hold quotes: the links bind it, a filter
// quotes it, and neither may read it as part of an expression.
const QString kQuotedCompany = QStringLiteral("O'N\"1");
const QString kQuotedName = QStringLiteral("奥'尼尔 \"商行\"");
// The quoted card, after K1 in the card list (read by card number).
const QString kQuotedCard = QStringLiteral("K2'");

class CustomerQueries : public testsupport::CustomerTabTest {
protected:
    // Companies C1 (a peer agency managed and sold by E01, two telephones),
    // C2 (a direct customer, one telephone) and the quoted company (none).
    // Cards: K1 of C1 of the card type VIP that no card-type row describes,
    // with two telephones stored in reverse order, and the quoted card of
    // C1, a GOLD card, without telephones. Committed, in this order.
    void addQueryData()
    {
        addOperatorRecord(QStringLiteral("E02"), QStringLiteral("王五"), rt::Value::null(rt::Type::String));
        for (const char* sql : {
                 "INSERT INTO card_type (card_type, card_comment) VALUES ('GOLD', '金卡')",
                 "INSERT INTO cust_co (co_no, co_type, co_nm_ch, co_nm_ch_jc, co_nm_en, co_addr, co_zip, co_e_mail, "
                 "if_competition, co_credit_level, emp_no_man, emp_no_sales, if_do, if_in, if_iata) "
                 "VALUES ('C1', 'T1', '东方商贸', 'DFSM', 'EAST TRADING', '北京市朝阳区建国路1号', '100020', "
                 "'office@east.example', 'Y', 'AAA', 'E01', 'E02', 'Y', 'N', 'N')",
                 "INSERT INTO cust_co (co_no, co_type, co_nm_ch, co_nm_en, co_addr, co_zip, if_competition, "
                 "co_credit_level, emp_no_man, emp_no_sales) "
                 "VALUES ('C2', 'T2', '西部实业', 'WEST INDUSTRY', '成都市武侯区人民南路4号', '610041', 'N', 'BBB', "
                 "'E02', 'E02')",
                 "INSERT INTO cust_co_ph_fax (co_no, cust_ph_fax_id, if_ph_fax, pf_number) "
                 "VALUES ('C1', 1, 'P', '5551')",
                 "INSERT INTO cust_co_ph_fax (co_no, cust_ph_fax_id, if_ph_fax, pf_number) "
                 "VALUES ('C1', 2, 'F', '5552')",
                 "INSERT INTO cust_co_ph_fax (co_no, cust_ph_fax_id, if_ph_fax, pf_number) "
                 "VALUES ('C2', 1, 'P', '6661')",
                 "INSERT INTO cust_contacter (card_no, co_no, co_nm_ch, co_nm_ch_jc, card_type, holder_nm_ch, "
                 "card_fare, sex, emp_no_man, emp_no_sales, credit_level, add_agreement) VALUES ('K1', 'C1', "
                 "'东方商贸', 'DFSM', 'VIP', '李四', 1234.5, 'M', 'E02', 'E01', 'AAB', '年底返还购卡费')",
                 "INSERT INTO cust_cnt_ph_fax (card_no, cust_cnt_ph_fax_id, if_ph_fax, pf_number) "
                 "VALUES ('K1', 2, 'M', '139')",
                 "INSERT INTO cust_cnt_ph_fax (card_no, cust_cnt_ph_fax_id, if_ph_fax, pf_number) "
                 "VALUES ('K1', 1, 'P', '010')",
             })
            exec(QString::fromUtf8(sql));
        exec(QStringLiteral("INSERT INTO cust_co (co_no, co_nm_ch, if_competition) VALUES (?, ?, 'N')"),
             {kQuotedCompany, kQuotedName});
        exec(QStringLiteral("INSERT INTO cust_contacter (card_no, co_no, card_type, holder_nm_ch) "
                            "VALUES (?, 'C1', 'GOLD', '赵六')"),
             {kQuotedCard});
        ASSERT_COMMITS(tr());
    }

    // The sheet, open, active and settled.
    template <class W> W* openQuery()
    {
        auto* w = openSheet<W>();
        EXPECT_TRUE(w && w->tab_1 && w->tab_1->dw_1 && w->tab_1->dw_2 && w->tab_1->dw_3);
        if (!w || !w->tab_1 || !w->tab_1->dw_1)
            return nullptr;
        EXPECT_TRUE(testsupport::makeActive(w->widget()));
        settle();
        return w;
    }
    // The list, the record and the telephones as they stand: "list key |
    // record key | telephone numbers" for the list's current row.
    static QString shown(u_tab_ask_base* tab, const QString& key, const QString& number)
    {
        QStringList phones;
        for (long r = 1; r <= tab->dw_3->rowCount(); ++r)
            phones << tab->dw_3->getItemString(r, number);
        const long row = tab->dw_1->getRow();
        return QStringLiteral("%1|%2|%3")
            .arg(row > 0 ? tab->dw_1->getItemString(row, key) : QStringLiteral("-"),
                 tab->dw_2->rowCount() == 1 ? tab->dw_2->getItemString(1, key) : QString::number(tab->dw_2->rowCount()),
                 phones.join(u','));
    }
    // Every row of the list walked with the Down key from the first.
    static QStringList walk(u_tab_ask_base* tab, const QString& key, const QString& number)
    {
        QStringList seen{shown(tab, key, number)};
        testsupport::gridFocus(tab->dw_1);
        for (long r = 2; r <= tab->dw_1->rowCount(); ++r) {
            testsupport::keyClick(Qt::Key_Down);
            settle();
            seen << shown(tab, key, number);
        }
        return seen;
    }
    // What a cell shows.
    static QString display(u_dw* dw, long row, const QString& column)
    {
        dw->painter()->sync();
        const rt::ui::DwItem* item = dw->painter()->item(column);
        EXPECT_TRUE(item) << qPrintable(column);
        return item ? dw->painter()->displayText(*item, row) : QString();
    }
    static void showPage(u_tab_ask_base* tab, int page)
    {
        QTabBar* bar = tab->tabWidget()->tabBar();
        testsupport::mouseClick(bar, bar->tabRect(page - 1).center());
        settle();
    }
    // Real keys typed into a cell of each DataWindow change nothing.
    static void expectReadOnly(u_tab_ask_base* tab, const QString& column)
    {
        for (u_dw* dw : {tab->dw_1, tab->dw_2, tab->dw_3}) {
            SCOPED_TRACE(dw->objectName().toStdString());
            EXPECT_EQ(dw->describe(QStringLiteral("datawindow.readonly")), QStringLiteral("yes"));
            if (dw == tab->dw_1 && dw->rowCount() > 0) {
                const QString before = dw->getItemString(1, column);
                dw->setRow(1);
                dw->setColumn(column);
                ASSERT_TRUE(testsupport::gridFocus(dw));
                testsupport::keyClicks(QStringLiteral("XY"));
                testsupport::keyClick(Qt::Key_Tab);
                settle();
                EXPECT_EQ(dw->getItemString(1, column), before);
            }
            EXPECT_EQ(dw->modifiedCount(), 0);
        }
    }
};

TEST_F(CustomerQueries, TheCompanyQueryFollowsTheListWithRecordAndTelephones)
{
    addQueryData();
    auto* w = openQuery<w_ask_co>();
    ASSERT_TRUE(w);
    u_tab_cust_co_ask* tab = w->tab_1;
    EXPECT_EQ(w->text(), QStringLiteral("客户公司查询"));
    for (u_dw* dw : {tab->dw_1, tab->dw_2, tab->dw_3})
        EXPECT_EQ(dw->of_get_trans(), &trans()) << qPrintable(dw->objectName());

    // Down the list: each company's record, then its telephones.
    EXPECT_EQ(walk(tab, QStringLiteral("co_no"), QStringLiteral("pf_number")),
              (QStringList{"C1|C1|5551,5552", "C2|C2|6661", kQuotedCompany + "|" + kQuotedCompany + "|"}));
    EXPECT_EQ(tab->dw_2->getItemString(1, QStringLiteral("co_nm_ch")), kQuotedName);

    // The list shows names for the employees and the customer kind, the
    // stored codes for the type and the credit level.
    struct {
        long row;
        const char* column;
        const char* text;
    } const cells[] = {
        {1, "co_type", "T1"},        {1, "co_credit_level", "AAA"},     {1, "emp_no_man", "张三"},
        {1, "emp_no_sales", "王五"}, {1, "if_competition", "同行客户"}, {2, "if_competition", "直接客户"},
        {2, "co_nm_ch_jc", ""},
    };
    for (const auto& c : cells)
        EXPECT_EQ(display(tab->dw_1, c.row, QString::fromLatin1(c.column)), QString::fromUtf8(c.text))
            << c.row << " " << c.column;
    tab->dw_1->scrollToRow(1);
    settle();
    EXPECT_EQ(display(tab->dw_2, 1, QStringLiteral("emp_no_sales")), QStringLiteral("王五"));
    EXPECT_EQ(display(tab->dw_2, 1, QStringLiteral("if_do")), QStringLiteral("是"));

    // Every page is reached and left freely; nothing can be typed, nothing
    // is written, and the sheet closes without a question.
    for (int page : {2, 3, 1}) {
        showPage(tab, page);
        EXPECT_EQ(tab->selectedTab(), page);
    }
    expectReadOnly(tab, QStringLiteral("co_nm_ch"));
    EXPECT_FALSE(tr().hasPendingWrites());
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CustomerQueries, TheCardQueryFollowsTheListWithRecordAndTelephones)
{
    addQueryData();
    auto* w = openQuery<w_ask_cust_contacter>();
    ASSERT_TRUE(w);
    u_tab_cust_contacter_ask* tab = w->tab_1;
    EXPECT_EQ(w->text(), QStringLiteral("客户卡号查询"));

    // The holder's telephones in the order of their numbers.
    EXPECT_EQ(walk(tab, QStringLiteral("card_no"), QStringLiteral("pf_number")),
              (QStringList{"K1|K1|010,139", kQuotedCard + "|" + kQuotedCard + "|"}));
    // The quoted card's type is described; the list keeps the stored code.
    EXPECT_EQ(display(tab->dw_2, 1, QStringLiteral("card_type")), QStringLiteral("金卡"));
    EXPECT_EQ(display(tab->dw_1, 2, QStringLiteral("card_type")), QStringLiteral("GOLD"));

    testsupport::gridFocus(tab->dw_1);
    testsupport::keyClick(Qt::Key_Up);
    settle();
    struct {
        u_dw* dw;
        const char* column;
        const char* text;
    } const cells[] = {
        {tab->dw_1, "card_type", "VIP"},    {tab->dw_1, "card_fare", "1,234.50"},
        {tab->dw_1, "emp_no_man", "王五"},  {tab->dw_1, "emp_no_sales", "张三"},
        {tab->dw_1, "co_no", "C1"},         {tab->dw_2, "card_type", "VIP"},  // no card-type row: the code
        {tab->dw_2, "sex", "男"},           {tab->dw_2, "card_fare", "1,234.50"},
        {tab->dw_2, "credit_level", "AAB"}, {tab->dw_2, "emp_no_sales", "张三"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(display(c.dw, 1, QString::fromLatin1(c.column)), QString::fromUtf8(c.text))
            << qPrintable(c.dw->objectName()) << " " << c.column;

    // The record page keeps "另存为 ..."; the list has it off.
    EXPECT_FALSE(tab->dw_1->of_is_allowsaveas());
    EXPECT_TRUE(tab->dw_2->of_is_allowsaveas());
    // The record prints on one sheet: its hidden payment method takes no room.
    EXPECT_EQ(tab->dw_2->describePrinted(QStringLiteral("Evaluate('pagecount()', 1)")), QStringLiteral("1"));
    expectReadOnly(tab, QStringLiteral("holder_nm_ch"));
    EXPECT_FALSE(tr().hasPendingWrites());
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_TRUE(messages().empty());
}

// A row deleted by another operator after the list was read, and a list
// filtered down to no row: one empty form showing no value (no initial one),
// and no telephones left from the row before.
TEST_F(CustomerQueries, ARowGoneOrNoCurrentRowShowsAnEmptyFormAndNoTelephones)
{
    addQueryData();
    auto* companies = openQuery<w_ask_co>();
    auto* cards = openQuery<w_ask_cust_contacter>();
    ASSERT_TRUE(companies && cards);
    {
        auto other = connectAnother();
        for (const char* sql :
             {"DELETE FROM cust_co_ph_fax WHERE co_no = 'C2'", "DELETE FROM cust_co WHERE co_no = 'C2'",
              "DELETE FROM cust_cnt_ph_fax WHERE card_no = 'K1'", "DELETE FROM cust_contacter WHERE card_no = 'K1'"})
            ASSERT_DB_OK(*other, other->execute(QString::fromLatin1(sql))) << sql;
        ASSERT_COMMITS(*other);
    }
    // The companies: C1 with its telephones, then the deleted C2.
    u_tab_cust_co_ask* co = companies->tab_1;
    ASSERT_EQ(shown(co, QStringLiteral("co_no"), QStringLiteral("pf_number")), QStringLiteral("C1|C1|5551,5552"));
    testsupport::gridFocus(co->dw_1);
    testsupport::keyClick(Qt::Key_Down);
    settle();
    const auto expectEmptyCompany = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(co->dw_2->rowCount(), 1);
        EXPECT_TRUE(co->dw_2->getItem(1, QStringLiteral("co_no")).isNull());
        EXPECT_EQ(co->dw_3->rowCount(), 0);
        // A form with no record shows no values, not even the initial ones.
        for (const char* column :
             {"co_credit_level", "if_competition", "if_do", "if_in", "if_iata", "co_nm_ch", "emp_no_man"})
            EXPECT_EQ(display(co->dw_2, 1, QString::fromLatin1(column)), QString()) << column;
    };
    expectEmptyCompany("C2 deleted");

    // Back to C1, then the list filtered by a typed name that no company
    // has: no current row. A name with quotes finds its own company only.
    testsupport::keyClick(Qt::Key_Up);
    settle();
    ASSERT_EQ(shown(co, QStringLiteral("co_no"), QStringLiteral("pf_number")), QStringLiteral("C1|C1|5551,5552"));
    co->dw_1->setFilter(QStringLiteral("co_nm_ch = ")
                        + rt::dw::quotedLiteral(kQuotedName + QStringLiteral("' or '1'='1")));
    co->dw_1->filter();
    settle();
    EXPECT_EQ(co->dw_1->rowCount(), 0);
    expectEmptyCompany("filtered to nothing");
    co->dw_1->setFilter(QStringLiteral("co_nm_ch = ") + rt::dw::quotedLiteral(kQuotedName));
    co->dw_1->filter();
    settle();
    EXPECT_EQ(shown(co, QStringLiteral("co_no"), QStringLiteral("pf_number")),
              kQuotedCompany + "|" + kQuotedCompany + "|");

    // The cards: K1 (deleted) is the first row read.
    u_tab_cust_contacter_ask* card = cards->tab_1;
    testsupport::gridFocus(card->dw_1);
    testsupport::keyClick(Qt::Key_Down);
    settle();
    ASSERT_EQ(shown(card, QStringLiteral("card_no"), QStringLiteral("pf_number")),
              kQuotedCard + "|" + kQuotedCard + "|");
    testsupport::keyClick(Qt::Key_Up);
    settle();
    ASSERT_EQ(card->dw_2->rowCount(), 1);
    EXPECT_TRUE(card->dw_2->getItem(1, QStringLiteral("card_no")).isNull());
    EXPECT_EQ(card->dw_3->rowCount(), 0);
    for (const char* column : {"card_fare", "sex", "credit_level", "card_type", "holder_nm_ch"})
        EXPECT_EQ(display(card->dw_2, 1, QString::fromLatin1(column)), QString()) << column;
    EXPECT_TRUE(messages().empty());
}

TEST_F(CustomerQueries, EmptyTablesGiveEmptyPagesWithoutAForm)
{
    auto* companies = openQuery<w_ask_co>();
    auto* cards = openQuery<w_ask_cust_contacter>();
    ASSERT_TRUE(companies && cards);
    for (u_tab_ask_base* tab : std::initializer_list<u_tab_ask_base*>{companies->tab_1, cards->tab_1}) {
        EXPECT_EQ(tab->dw_1->rowCount(), 0);
        EXPECT_EQ(tab->dw_2->rowCount(), 0);
        EXPECT_EQ(tab->dw_3->rowCount(), 0);
    }
    EXPECT_TRUE(messages().empty());
}

// Each page's DataWindow covers its page exactly, at every size, and
// nothing lies outside or over anything else.
TEST_F(CustomerQueries, ThePagesFillTheTabAtEverySize)
{
    addQueryData();
    auto* companies = openQuery<w_ask_co>();
    auto* cards = openQuery<w_ask_cust_contacter>();
    ASSERT_TRUE(companies && cards);
    const std::pair<w_ask_tab_base*, u_tab_ask_base*> sheets[] = {{companies, companies->tab_1}, {cards, cards->tab_1}};
    for (const auto& [w, tab] : sheets) {
        SCOPED_TRACE(w->text().toStdString());
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList());
        EXPECT_TRUE(tab->powerTips());
        EXPECT_TRUE(tab->boldSelectedText());
        for (const QSize size : {QSize(3200, 2000), QSize(1800, 1000), QSize(4000, 2600)}) {
            w->setSize(size.width(), size.height());
            settle();
            EXPECT_EQ(tab->x(), 10);
            EXPECT_EQ(tab->y(), 10);
            EXPECT_EQ(tab->width(), w->workSpaceWidth() - 20);
            EXPECT_EQ(tab->height(), w->workSpaceHeight() - 20);
            for (int page : {3, 2, 1}) {
                showPage(tab, page);
                rt::ui::TabPage* p = tab->page(page);
                u_dw* dw = page == 1 ? tab->dw_1 : (page == 2 ? tab->dw_2 : tab->dw_3);
                EXPECT_EQ(QRect(dw->x(), dw->y(), dw->width(), dw->height()), QRect(0, 0, p->width(), p->height()))
                    << page;
                EXPECT_EQ(dw->widget()->geometry(), QRect(QPoint(0, 0), p->widget()->size())) << page;
                EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << page;
            }
        }
    }
    companies->setSize(4400, 1500);
    settle();
    testsupport::gridFocus(companies->tab_1->dw_1);
    testsupport::keyClick(Qt::Key_Down);
    settle();
    testsupport::screenshot(companies, QStringLiteral("w_ask_co.png"));
}

// The record page shows the record of the list's row whole at the size the
// sheet opens, none of its fields reached by scrolling.
TEST_F(CustomerQueries, TheRecordPageShowsItsRecordWholeAtTheSizeTheSheetOpens)
{
    addQueryData();
    const auto expectWhole = [](auto* w) {
        ASSERT_TRUE(w);
        SCOPED_TRACE(w->text().toStdString());
        showPage(w->tab_1, 2);
        ASSERT_EQ(w->tab_1->dw_2->rowCount(), 1);
        QStringList unseen;
        for (const rt::ui::UnseenField& field : rt::ui::unseenFields(w))
            unseen << field.name;
        EXPECT_EQ(unseen.join(QLatin1Char(' ')).toStdString(), "");
        EXPECT_EQ(rt::ui::close(w), 1);
    };
    expectWhole(openQuery<w_ask_co>());
    expectWhole(openQuery<w_ask_cust_contacter>());
}

// The main menu opens each query once: a second choice brings the open
// sheet forward.
TEST_F(CustomerQueries, TheMenuItemsOpenEachQueryOnce)
{
    addQueryData();
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    struct {
        const char* path;
        const char* title;
    } const items[] = {{"m_customer.m_co_ask", "客户公司查询"}, {"m_customer.m_card_ask", "客户卡号查询"}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.path);
        rt::ui::MenuItem* entry = menuItem(QString::fromLatin1(item.path));
        ASSERT_TRUE(entry && entry->isEnabled());
        entry->action()->trigger();
        settle();
        auto* first = qobject_cast<w_ask_tab_base*>(main->activeSheet());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->text(), QString::fromUtf8(item.title));
        const auto sheets = main->sheets().size();
        entry->action()->trigger();
        settle();
        EXPECT_EQ(main->sheets().size(), sheets);
        EXPECT_EQ(main->activeSheet(), first);
    }
    int companies = 0;
    for (rt::ui::Window* sheet : main->sheets()) {
        if (auto* w = qobject_cast<w_ask_co*>(sheet)) {
            ++companies;
            EXPECT_EQ(w->tab_1->dw_1->rowCount(), 3);
        }
    }
    EXPECT_EQ(companies, 1);
}

}  // namespace
