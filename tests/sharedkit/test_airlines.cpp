// The airline lists and the airline sheet: the lists' rows and the airline
// drop-down's text; the sheet's opening and layout; the two-letter code
// checked as typed (quotes included, the filtered rows); the delete cascade
// and its order in the save; new offices and their numbers; one office
// changed or deleted alone; a changed airline code carrying its offices,
// which stay with their row when its code is emptied; a failed save rolled
// back whole; two operators adding an office at once.
#include "support/businessfixture.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"

#include "runtime/dw/datastore.h"
#include "sharedkit/w_wh_airlines.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::settle;

const QString kAirlinesSaveQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");
const QString kAirlinesCascadeQuestion = QStringLiteral(
    "删除航空公司将同时删除该航空公司的所有办事处信息！\r\n是否确定删除？");
const QString kAirlinesRowQuestion = QStringLiteral("是否删除当前行？");
const QString kAirlinesNoCode = QStringLiteral("城市信息中必须先录入航空公司二字码和所属国家！！");

class Airlines : public testsupport::BusinessTest {
protected:
    // An office row, committed.
    void addOffice(const QString& code, int number, const QString& addr,
                   const rt::Value& name = rt::Value::null(rt::Type::String))
    {
        exec(QStringLiteral("INSERT INTO airlines_china (air_code2, office_id, office_addr, office_nm) "
                            "VALUES (?, ?, ?, ?)"),
             {code, number, addr, name});
        ASSERT_COMMITS(tr());
    }
    // Rows of a query on the test's connection, each "a|b|..." (null as "-").
    QStringList stored(const QString& sql)
    {
        QStringList out;
        auto cursor = tr().declareCursor(sql);
        EXPECT_EQ(cursor.open(), 0);
        std::vector<rt::Value> row;
        while (cursor.fetch(row) == 0) {
            QStringList cells;
            for (const rt::Value& v : row)
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << cells.join(u'|');
        }
        cursor.close();
        tr().rollback();
        return out;
    }
    QStringList storedOffices()
    {
        return stored(QStringLiteral("SELECT air_code2, office_id, office_addr, office_tel, office_nm "
                                     "FROM airlines_china ORDER BY air_code2, office_id"));
    }
    QStringList storedAirlines()
    {
        return stored(QStringLiteral("SELECT air_code2, air_nm_ch FROM airlines ORDER BY air_code2"));
    }
    // The offices the sheet shows, "code|number|address".
    static QStringList shownOffices(const w_wh_airlines* w)
    {
        QStringList out;
        u_dw* dw = w->tab_1->dw_2;
        for (long r = 1; r <= dw->rowCount(); ++r) {
            const rt::Value addr = dw->getItem(r, QStringLiteral("office_addr"));
            out << QStringLiteral("%1|%2|%3")
                       .arg(dw->getItemString(r, QStringLiteral("air_code2")),
                            dw->getItemString(r, QStringLiteral("office_id")),
                            addr.isNull() ? QStringLiteral("-") : addr.toString());
        }
        return out;
    }

    // The sheet, open, active and settled.
    w_wh_airlines* open()
    {
        auto* w = openSheet<w_wh_airlines>();
        EXPECT_TRUE(w && w->tab_1 && w->tab_1->dw_1 && w->tab_1->dw_2);
        if (!w || !w->tab_1)
            return nullptr;
        EXPECT_TRUE(testsupport::makeActive(w->widget()));
        settle();
        return w;
    }
    static void showPage(w_wh_airlines* w, int page)
    {
        QTabBar* bar = w->tab_1->tabWidget()->tabBar();
        testsupport::mouseClick(bar, bar->tabRect(page - 1).center());
        settle();
    }
    static QPoint cell(u_dw* dw, long row, const QString& column)
    {
        dw->painter()->sync();
        return dw->viewportPoint(row, dw->painter()->item(column)->rect.center());
    }
    static void clickRow(u_dw* dw, long row, const QString& column)
    {
        testsupport::mouseClick(dw->view()->viewport(), cell(dw, row, column));
        settle();
    }
    // Types `text` over the cell's value with real keys (nothing: deletes
    // it) and leaves the cell with Tab.
    static void typeOver(u_dw* dw, long row, const QString& column, const QString& text)
    {
        testsupport::typeIntoCell(dw, row, column, text);
        settle();
    }
    // Right-clicks the control (on a row's cell, or below the rows for row
    // 0) and clicks the menu entry.
    void menu(u_dw* dw, long row, const QString& column, const QString& entry)
    {
        const QPoint at = row > 0 ? cell(dw, row, column) : QPoint(20, dw->view()->viewport()->height() - 4);
        const int before = ui.driven;
        ui.onPopup([&](QMenu* m) {
            QAction* action = testsupport::menuEntry(m, entry);
            ASSERT_TRUE(action && action->isEnabled()) << qPrintable(entry);
            testsupport::mouseClick(m, m->actionGeometry(action).center());
        });
        testsupport::mouseClick(dw->view()->viewport(), at, Qt::RightButton);
        settle();
        EXPECT_EQ(ui.driven, before + 1) << "no menu";
    }
    // Every statement the lists send, in order: "<list> <kind> <table>".
    void recordStatements(w_wh_airlines* w)
    {
        for (u_dw* dw : {w->tab_1->dw_1, w->tab_1->dw_2}) {
            dw->on(QStringLiteral("sqlpreview"), [this, dw](rt::Object*, const rt::Args& a) {
                const qint32 r = dw->sqlpreview(a[0], a[1], a[2], a[3], a[4]);
                const QStringList words = a[2].toString().simplified().split(u' ');
                const QString kind = words.value(0).toUpper();
                const QString table = kind == QLatin1String("UPDATE") ? words.value(1) : words.value(2);
                if (r != 1 && r != 2 && kind != QLatin1String("SELECT"))
                    statements << dw->objectName() + u' ' + kind + u' ' + table;
                return rt::Value(r);
            });
        }
    }

    QStringList statements;
};

TEST_F(Airlines, ListsReadEveryRowAndTheDropDownShowsCodeAndName)
{
    addAirline(QStringLiteral("CA"), QStringLiteral("中国国航"), QStringLiteral("999"), QStringLiteral("AIR CHINA"));
    addAirline(QStringLiteral("ZH"), rt::Value::null(rt::Type::String));
    addOffice(QStringLiteral("CA"), 1, QStringLiteral("北京"));
    addOffice(QStringLiteral("XX"), 1, QStringLiteral("无主"));  // its airline is gone
    for (const char* name : {"dw_airlines", "dddw_airlines", "dw_airlines_for_ddlb", "dw_air_china"}) {
        rt::dw::DataStore ds;
        ASSERT_EQ(ds.setDataObject(QString::fromLatin1(name)), 1) << name;
        ds.setTransObject(&tr());
        EXPECT_EQ(ds.retrieve(), 2) << name;
        if (QByteArray(name).contains("dddw") || QByteArray(name).contains("ddlb")) {
            EXPECT_EQ(ds.getItemString(1, QStringLiteral("view")), QStringLiteral("CA-中国国航")) << name;
            EXPECT_EQ(ds.getItemString(2, QStringLiteral("view")), QStringLiteral("ZH")) << name;
        }
    }
    tr().rollback();

    // In the office list, through the drop-down; a code without an airline
    // shows as it is.
    auto* w = open();
    ASSERT_TRUE(w);
    u_dw* dw_2 = w->tab_1->dw_2;
    dw_2->setFilter(QString());
    dw_2->filter();
    const rt::ui::DwItem* code = dw_2->painter()->item(QStringLiteral("air_code2"));
    ASSERT_TRUE(code);
    QStringList shown;
    for (long r = 1; r <= dw_2->rowCount(); ++r)
        shown << dw_2->painter()->displayText(*code, r);
    EXPECT_EQ(shown, (QStringList{"CA-中国国航", "XX"}));
    EXPECT_FALSE(dw_2->of_is_colallowedit(QStringLiteral("air_code2")));
}

TEST_F(Airlines, OpensOnTheFirstAirlinesOfficesAndKeepsTheTabOverTheWorkArea)
{
    addAirline(QStringLiteral("CA"), QStringLiteral("中国国航"), QStringLiteral("999"), QStringLiteral("AIR CHINA"));
    addAirline(QStringLiteral("MU"), QStringLiteral("东方航空"), QStringLiteral("781"),
               QStringLiteral("CHINA EASTERN"));
    addAirline(QStringLiteral("CZ"), QStringLiteral("南方航空"), QStringLiteral("784"),
               QStringLiteral("CHINA SOUTHERN"));
    addOffice(QStringLiteral("CA"), 1, QStringLiteral("北京市朝阳区"), QStringLiteral("北京营业部"));
    addOffice(QStringLiteral("CA"), 2, QStringLiteral("上海市静安区"), QStringLiteral("上海营业部"));
    addOffice(QStringLiteral("MU"), 1, QStringLiteral("上海市长宁区"), QStringLiteral("上海营业部"));
    exec(QStringLiteral("UPDATE airlines SET air_cd3 = CASE air_code2 WHEN 'CA' THEN 'CCA' WHEN 'MU' THEN 'CES' "
                        "ELSE 'CSN' END"));
    ASSERT_COMMITS(tr());
    auto* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->text(), QStringLiteral("航空公司维护"));
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(w->tab_1->dw_1->rowCount(), 3);
    EXPECT_EQ(shownOffices(w), (QStringList{"CA|1|北京市朝阳区", "CA|2|上海市静安区"}));

    // Another airline, by the mouse: its offices (the airlines by code).
    clickRow(w->tab_1->dw_1, 3, QStringLiteral("air_nm_ch"));
    EXPECT_EQ(shownOffices(w), (QStringList{"MU|1|上海市长宁区"}));
    clickRow(w->tab_1->dw_1, 2, QStringLiteral("air_nm_ch"));
    EXPECT_EQ(shownOffices(w), QStringList());
    clickRow(w->tab_1->dw_1, 1, QStringLiteral("air_nm_ch"));

    for (const QSize size : {QSize(3000, 1800), QSize(2000, 1100)}) {
        w->setSize(size.width(), size.height());
        settle();
        EXPECT_EQ(w->tab_1->x(), 10);
        EXPECT_EQ(w->tab_1->y(), 10);
        EXPECT_EQ(w->tab_1->width(), w->workSpaceWidth() - 20);
        EXPECT_EQ(w->tab_1->height(), w->workSpaceHeight() - 20);
        for (int page : {2, 1}) {
            showPage(w, page);
            rt::ui::TabPage* p = w->tab_1->page(page);
            u_dw* dw = page == 1 ? w->tab_1->dw_1 : w->tab_1->dw_2;
            EXPECT_EQ(dw->x(), 0);
            EXPECT_EQ(dw->y(), 0);
            EXPECT_EQ(dw->width(), p->width());
            EXPECT_EQ(dw->height(), p->height());
            EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << page;
        }
    }
    w->setSize(3000, 1500);
    clickRow(w->tab_1->dw_1, 1, QStringLiteral("air_code2"));
    testsupport::screenshot(w, QStringLiteral("w_wh_airlines.png"));

    // Closing: at once without changes; after a change to an office alone
    // the question (取消 stays, 否 closes without saving).
    auto* unchanged = openSheet<w_wh_airlines>();
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(rt::ui::close(unchanged), 1);
    EXPECT_TRUE(messages().empty());
    showPage(w, 2);
    typeOver(w->tab_1->dw_2, 1, QStringLiteral("office_tel"), QStringLiteral("010-1"));
    answerWith({3, 2});
    EXPECT_EQ(rt::ui::close(w), -1);
    ASSERT_TRUE(rt::isValid(w));
    EXPECT_EQ(rt::ui::close(w), 1);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, kAirlinesSaveQuestion);
    EXPECT_EQ(messages()[1].text, kAirlinesSaveQuestion);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM airlines_china WHERE office_tel IS NOT NULL")),
              QStringList{"0"});
}

TEST_F(Airlines, TheTwoLetterCodeIsCheckedAsTyped)
{
    addAirline(QStringLiteral("CA"), QStringLiteral("中国国航"));
    addAirline(QStringLiteral("MU"), QStringLiteral("东方航空"));
    addAirline(QStringLiteral("\"Q"), QStringLiteral("引号"));
    auto* w = open();
    ASSERT_TRUE(w);
    u_dw* dw_1 = w->tab_1->dw_1;
    struct Case {
        long row;
        const char* typed;
        const char* message;  // after the common first line; null: accepted without one
    };
    // The rows by code: "Q, CA, MU.
    const Case cases[] = {
        {3, "ca", "重复位置：第2行"},  {2, "ca", nullptr},  // its own code again
        {1, "\"q", nullptr},                                // the first row's own code again
        {2, "\"q", "重复位置：第1行"},                      // a quote is a character like any other
        {3, "q\"", nullptr},                                // the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = dw_1->getItemString(c.row, QStringLiteral("air_code2"));
        clearMessages();
        typeOver(dw_1, c.row, QStringLiteral("air_code2"), QString::fromUtf8(c.typed));
        if (c.message) {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
            EXPECT_EQ(messages()[0].text,
                      QStringLiteral("航空公司二字码不能重复！\r\n") + QString::fromUtf8(c.message));
            EXPECT_EQ(dw_1->getItemString(c.row, QStringLiteral("air_code2")), before);
            EXPECT_EQ(dw_1->getColumnName(), QStringLiteral("air_code2"));  // the focus stays
            dw_1->setEditText(before);
            ASSERT_EQ(dw_1->acceptText(), 1);
        } else {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(dw_1->getItemString(c.row, QStringLiteral("air_code2")), QString::fromUtf8(c.typed).toUpper());
        }
    }

    // Leaving the page with a duplicate pending keeps the page.
    typeOver(dw_1, 2, QStringLiteral("air_code2"), QStringLiteral("q\""));
    clearMessages();
    showPage(w, 2);
    EXPECT_EQ(w->tab_1->selectedTab(), 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("航空公司二字码不能重复！\r\n重复位置：第3行"));
    dw_1->setEditText(QStringLiteral("CA"));
    ASSERT_EQ(dw_1->acceptText(), 1);

    // The code of a row the operator's filter hides: its place in the
    // filtered rows, and the row's code is emptied.
    ASSERT_EQ(dw_1->setFilter(QStringLiteral("air_code2 <> 'Q\"'")), 1);
    ASSERT_EQ(dw_1->filter(), 1);
    ASSERT_EQ(dw_1->filteredCount(), 1);
    const long ca = dw_1->find(QStringLiteral("air_code2 = 'CA'"), 1, dw_1->rowCount());
    clearMessages();
    typeOver(dw_1, ca, QStringLiteral("air_code2"), QStringLiteral("q\""));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("航空公司二字码不能重复！\r\n重复位置：过滤缓冲区第1行"));
    EXPECT_TRUE(dw_1->getItem(ca, QStringLiteral("air_code2")).isNull());
    w->tab_1->dw_1->reset();
}

TEST_F(Airlines, DeletingAnAirlineAsksOnceAndTheSaveSendsItsOfficesFirst)
{
    addAirline(QStringLiteral("CA"), QStringLiteral("中国国航"));
    addAirline(QStringLiteral("MU"), QStringLiteral("东方航空"));
    addAirline(QStringLiteral("CZ"), QStringLiteral("南方航空"));
    for (int n = 1; n <= 3; ++n)
        addOffice(QStringLiteral("CA"), n, QStringLiteral("地址%1").arg(n));
    addOffice(QStringLiteral("CZ"), 1, QStringLiteral("广州"));
    auto* w = open();
    ASSERT_TRUE(w);
    u_dw* dw_1 = w->tab_1->dw_1;

    // 取消: nothing goes.
    answerWith({2});
    menu(dw_1, 1, QStringLiteral("air_nm_ch"), QStringLiteral("删除行"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(messages()[0].text, kAirlinesCascadeQuestion);
    EXPECT_EQ(messages()[0].icon, rt::Icon::Question);
    EXPECT_EQ(messages()[0].buttons, rt::Button::OKCancel);
    EXPECT_EQ(messages()[0].defaultButton, 2);
    EXPECT_EQ(dw_1->rowCount(), 3);
    EXPECT_EQ(w->tab_1->dw_2->rowCount(), 3);

    // 确定: the airline and its three offices, without the row question.
    clearMessages();
    answerWith({1});
    menu(dw_1, 1, QStringLiteral("air_nm_ch"), QStringLiteral("删除行"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, kAirlinesCascadeQuestion);
    EXPECT_EQ(dw_1->rowCount(), 2);
    EXPECT_EQ(dw_1->deletedCount(), 1);
    EXPECT_EQ(w->tab_1->dw_2->deletedCount(), 3);

    // An airline without offices: the framework's own question only.
    clearMessages();
    answerWith({1});
    clickRow(dw_1, 2, QStringLiteral("air_nm_ch"));  // MU, after CZ
    menu(dw_1, 2, QStringLiteral("air_nm_ch"), QStringLiteral("删除行"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, kAirlinesRowQuestion);

    recordStatements(w);
    menu(dw_1, 1, QStringLiteral("air_nm_ch"), QStringLiteral("保存"));
    EXPECT_EQ(statements, (QStringList{"dw_2 DELETE airlines_china", "dw_2 DELETE airlines_china",
                                       "dw_2 DELETE airlines_china", "dw_1 DELETE airlines", "dw_1 DELETE airlines"}));
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(storedAirlines(), (QStringList{"CZ|南方航空"}));
    EXPECT_EQ(storedOffices(), (QStringList{"CZ|1|广州|-|-"}));
}

TEST_F(Airlines, ANewOfficeNeedsAnAirlineCodeAndTakesItsLowestFreeNumber)
{
    addAirline(QStringLiteral("CA"), QStringLiteral("中国国航"));
    for (int n : {1, 2, 4})
        addOffice(QStringLiteral("CA"), n, QStringLiteral("地址%1").arg(n));
    addOffice(QStringLiteral("MU"), 3, QStringLiteral("别家"));  // another airline's number
    auto* w = open();
    ASSERT_TRUE(w);
    u_dw* dw_2 = w->tab_1->dw_2;
    showPage(w, 2);

    menu(dw_2, 1, QStringLiteral("office_addr"), QStringLiteral("插入行"));
    menu(dw_2, 0, QString(), QStringLiteral("添加行"));
    EXPECT_EQ(shownOffices(w), (QStringList{"CA|3|-", "CA|1|地址1", "CA|2|地址2", "CA|4|地址4", "CA|5|-"}));
    // A number freed by a deletion not yet saved is taken again.
    dw_2->deleteRow(2);
    menu(dw_2, 0, QString(), QStringLiteral("添加行"));
    EXPECT_EQ(dw_2->getItemString(dw_2->rowCount(), QStringLiteral("office_id")), QStringLiteral("1"));
    EXPECT_TRUE(messages().empty());
    typeOver(dw_2, dw_2->rowCount(), QStringLiteral("office_addr"), QStringLiteral("新址"));
    menu(dw_2, 1, QStringLiteral("office_addr"), QStringLiteral("保存"));
    EXPECT_EQ(storedOffices(), (QStringList{"CA|1|新址|-|-", "CA|2|地址2|-|-", "CA|3|-|-|-", "CA|4|地址4|-|-",
                                            "CA|5|-|-|-", "MU|3|别家|-|-"}));

    // An airline without a code yet: refused with the message; without any
    // airline: refused in silence.
    showPage(w, 1);
    menu(w->tab_1->dw_1, 0, QString(), QStringLiteral("添加行"));
    showPage(w, 2);
    const long offices = dw_2->rowCount();
    menu(dw_2, 0, QString(), QStringLiteral("添加行"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(messages()[0].text, kAirlinesNoCode);
    EXPECT_EQ(dw_2->rowCount(), offices);
    w->tab_1->dw_1->reset();
    w->tab_1->ue_refresh_offices();
    clearMessages();
    menu(dw_2, 0, QString(), QStringLiteral("添加行"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(dw_2->rowCount(), 0);
    dw_2->reset();
}

TEST_F(Airlines, ChangingOrDeletingOneOfficeLeavesItsSiblingsAlone)
{
    addAirline(QStringLiteral("CA"), QStringLiteral("中国国航"));
    for (int n = 1; n <= 3; ++n)
        addOffice(QStringLiteral("CA"), n, QStringLiteral("地址%1").arg(n), QStringLiteral("办事处%1").arg(n));
    auto* w = open();
    ASSERT_TRUE(w);
    u_dw* dw_2 = w->tab_1->dw_2;
    showPage(w, 2);
    typeOver(dw_2, 2, QStringLiteral("office_tel"), QStringLiteral("010-12345678"));
    typeOver(dw_2, 2, QStringLiteral("office_addr"), QString());  // emptied: null
    typeOver(dw_2, 3, QStringLiteral("office_addr"), QStringLiteral("新地址"));
    dw_2->setRow(1);
    answerWith({1});
    menu(dw_2, 1, QStringLiteral("office_addr"), QStringLiteral("删除行"));
    menu(dw_2, 1, QStringLiteral("office_addr"), QStringLiteral("保存"));
    EXPECT_EQ(storedOffices(), (QStringList{"CA|2|-|010-12345678|办事处2", "CA|3|新地址|-|办事处3"}));
}

TEST_F(Airlines, ChangingAnAirlinesCodeCarriesItsOfficesIntoTheSameSave)
{
    addAirline(QStringLiteral("CA"), QStringLiteral("中国国航"));
    addAirline(QStringLiteral("MU"), QStringLiteral("东方航空"));
    addOffice(QStringLiteral("CA"), 1, QStringLiteral("北京"), QStringLiteral("北京营业部"));
    addOffice(QStringLiteral("CA"), 2, QStringLiteral("上海"), QStringLiteral("上海营业部"));
    addOffice(QStringLiteral("MU"), 1, QStringLiteral("东航"));
    addOffice(QStringLiteral("CX"), 1, QStringLiteral("无主"));  // an office of the new code, its airline gone
    auto* w = open();
    ASSERT_TRUE(w);
    typeOver(w->tab_1->dw_1, 1, QStringLiteral("air_code2"), QStringLiteral("cx"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(shownOffices(w), (QStringList{"CX|3|北京", "CX|2|上海", "CX|1|无主"}));
    recordStatements(w);
    menu(w->tab_1->dw_1, 1, QStringLiteral("air_nm_ch"), QStringLiteral("保存"));
    EXPECT_EQ(statements,
              (QStringList{"dw_1 UPDATE airlines", "dw_2 UPDATE airlines_china", "dw_2 UPDATE airlines_china"}));
    EXPECT_EQ(storedAirlines(), (QStringList{"CX|中国国航", "MU|东方航空"}));
    EXPECT_EQ(storedOffices(),
              (QStringList{"CX|1|无主|-|-", "CX|2|上海|-|上海营业部", "CX|3|北京|-|北京营业部", "MU|1|东航|-|-"}));
}

// Offices go with the airline row they belong to, not with a code's value:
// an emptied code carries nothing and its offices wait, still the row's; a
// new airline typed meanwhile gets none of them, nor may it take the code
// they stand under; the row's next code, its old one or another, has them.
TEST_F(Airlines, OfficesStayWithTheirAirlineRowWhenItsCodeIsEmptied)
{
    addAirline(QStringLiteral("XX"), QStringLiteral("甲航"));
    addAirline(QStringLiteral("MU"), QStringLiteral("东方航空"));
    addOffice(QStringLiteral("XX"), 1, QStringLiteral("北京"));
    addOffice(QStringLiteral("XX"), 2, QStringLiteral("上海"));
    auto* w = open();
    ASSERT_TRUE(w);
    u_dw* dw_1 = w->tab_1->dw_1;

    // The rows by code: MU, XX.
    typeOver(dw_1, 2, QStringLiteral("air_code2"), QString());
    EXPECT_EQ(shownOffices(w), (QStringList{"XX|1|北京", "XX|2|上海"})) << "still the row's";
    menu(dw_1, 0, QString(), QStringLiteral("添加行"));
    ASSERT_EQ(dw_1->rowCount(), 3);
    typeOver(dw_1, 3, QStringLiteral("air_nm_ch"), QStringLiteral("乙航"));
    typeOver(dw_1, 3, QStringLiteral("air_code2"), QStringLiteral("yy"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(shownOffices(w), QStringList());
    // The code the emptied row's offices stand under is not free.
    typeOver(dw_1, 1, QStringLiteral("air_code2"), QStringLiteral("xx"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("航空公司二字码不能重复！\r\n第2行的航空公司的办事处仍用此二字码"));
    dw_1->setEditText(QStringLiteral("MU"));
    ASSERT_EQ(dw_1->acceptText(), 1);

    // Typed back, the code has its offices; the save stores them there.
    clickRow(dw_1, 2, QStringLiteral("air_nm_ch"));
    typeOver(dw_1, 2, QStringLiteral("air_code2"), QStringLiteral("xx"));
    EXPECT_EQ(shownOffices(w), (QStringList{"XX|1|北京", "XX|2|上海"}));
    clearMessages();
    menu(dw_1, 1, QStringLiteral("air_nm_ch"), QStringLiteral("保存"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(storedAirlines(), (QStringList{"MU|东方航空", "XX|甲航", "YY|乙航"}));
    EXPECT_EQ(storedOffices(), (QStringList{"XX|1|北京|-|-", "XX|2|上海|-|-"}));

    // Emptied, then another code: the offices follow the row to it.
    typeOver(dw_1, 2, QStringLiteral("air_code2"), QString());
    typeOver(dw_1, 2, QStringLiteral("air_code2"), QStringLiteral("zz"));
    EXPECT_EQ(shownOffices(w), (QStringList{"ZZ|1|北京", "ZZ|2|上海"}));
    menu(dw_1, 1, QStringLiteral("air_nm_ch"), QStringLiteral("保存"));
    EXPECT_EQ(storedAirlines(), (QStringList{"MU|东方航空", "YY|乙航", "ZZ|甲航"}));
    EXPECT_EQ(storedOffices(), (QStringList{"ZZ|1|北京|-|-", "ZZ|2|上海|-|-"}));
}

TEST_F(Airlines, AFailedSaveIsRolledBackWholeAndTheListsKeepTheirRows)
{
    addAirline(QStringLiteral("CA"), QStringLiteral("中国国航"));
    addOffice(QStringLiteral("CA"), 1, QStringLiteral("北京"));
    addOffice(QStringLiteral("CA"), 2, QStringLiteral("上海"));
    auto* w = open();
    ASSERT_TRUE(w);
    u_dw* dw_1 = w->tab_1->dw_1;
    u_dw* dw_2 = w->tab_1->dw_2;
    typeOver(dw_1, 1, QStringLiteral("air_nm_ch"), QStringLiteral("国航"));
    showPage(w, 2);
    dw_2->deleteRow(1);
    // The last statement fails: a telephone longer than the table holds,
    // put there from code (the cell takes no more than the column holds).
    menu(dw_2, 0, QString(), QStringLiteral("添加行"));
    ASSERT_EQ(dw_2->setItem(dw_2->rowCount(), QStringLiteral("office_tel"), QString(60, u'8')), 1);
    const QStringList before = storedOffices();

    answerWith({1});  // 是, then the error's 确定
    EXPECT_EQ(rt::ui::close(w), -1);
    ASSERT_TRUE(rt::isValid(w));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, kAirlinesSaveQuestion);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(storedAirlines(), (QStringList{"CA|中国国航"}));
    EXPECT_EQ(storedOffices(), before);
    EXPECT_EQ(dw_1->getItemString(1, QStringLiteral("air_nm_ch")), QStringLiteral("国航"));
    EXPECT_EQ(dw_1->modifiedCount(), 1);
    EXPECT_EQ(dw_2->deletedCount(), 1);
    EXPECT_EQ(dw_2->modifiedCount(), 1);

    // Corrected, the same save goes through.
    typeOver(dw_2, dw_2->rowCount(), QStringLiteral("office_tel"), QStringLiteral("021-1"));
    clearMessages();
    answerWith({1});
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_EQ(storedAirlines(), (QStringList{"CA|国航"}));
    EXPECT_EQ(storedOffices(), (QStringList{"CA|1|-|021-1|-", "CA|2|上海|-|-"}));
}

TEST_F(Airlines, OfTwoOperatorsAddingAnOfficeAtOnceTheLaterIsRefusedWhole)
{
    addAirline(QStringLiteral("CA"), QStringLiteral("中国国航"));
    auto* w = open();
    ASSERT_TRUE(w);
    u_dw* dw_2 = w->tab_1->dw_2;
    typeOver(w->tab_1->dw_1, 1, QStringLiteral("air_nm_ch"), QStringLiteral("国航"));
    showPage(w, 2);
    menu(dw_2, 0, QString(), QStringLiteral("添加行"));
    typeOver(dw_2, 1, QStringLiteral("office_addr"), QStringLiteral("我的"));

    // The other operator took number 1 for CA meanwhile and saved.
    auto other = connectAnother();
    ASSERT_DB_OK(*other, other->execute(QStringLiteral("INSERT INTO airlines_china (air_code2, office_id, office_addr) "
                                                       "VALUES ('CA', 1, '他的')")));
    ASSERT_COMMITS(*other);

    answerWith({1});
    menu(dw_2, 1, QStringLiteral("office_addr"), QStringLiteral("保存"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("错误代码：2627"))) << qPrintable(messages()[0].text);
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(storedAirlines(), (QStringList{"CA|中国国航"}));
    EXPECT_EQ(storedOffices(), (QStringList{"CA|1|他的|-|-"}));
    EXPECT_EQ(shownOffices(w), (QStringList{"CA|1|我的"}));
    EXPECT_EQ(dw_2->modifiedCount(), 1);
    EXPECT_EQ(w->tab_1->dw_1->modifiedCount(), 1);
    w->tab_1->dw_1->reset();
    dw_2->reset();
}

}  // namespace
