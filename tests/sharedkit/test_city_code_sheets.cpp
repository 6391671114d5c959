// The city-code sheets: both show every code in a grid that keeps a margin
// of 10; only the maintenance sheet inserts, deletes and saves (one
// transaction, rolled back whole), and it asks before closing with changes;
// the query sheet changes nothing in the database. uf_check_code3 looks a
// code up in upper case.
#include "support/businessfixture.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"

#include "runtime/ui/windows.h"
#include "sharedkit/citycodes.h"
#include "sharedkit/w_ct_code3.h"

#include <QFile>

namespace {

const QString kCityCodeSaveQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");

// The menu's entries from "插入行" on (the rows, save and the dialogs).
std::string cityCodeRowEntries(const std::string& shown)
{
    // When the entry is missing the whole text comes back, so the comparison fails and shows the
    // real menu; substr with npos would throw instead.
    const size_t at = shown.find("插入行");
    return at == std::string::npos ? shown : shown.substr(at);
}

class CityCodeSheets : public testsupport::BusinessTest {
protected:
    // The base set-up runs first because exec and tr() need its database. The two seed rows are
    // committed, so a rollback in a later save or lookup can't remove them.
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        exec(QStringLiteral("INSERT INTO city_code3 (ct_code3, ct_nm_en, ct_nm_ch, ct_i_d, if_often) VALUES "
                            "('PEK', 'Beijing', '北京', 'D', 'Y'), ('SHA', 'Shanghai', '上海', 'D', 'N')"));
        ASSERT_COMMITS(tr());
    }
    // The stored codes, sorted.
    QStringList storedCodes() { return stored(QStringLiteral("city_code3"), QStringLiteral("ct_code3")); }
    // A new row appended with a code (and nothing else).
    long addCode(w_ct_code3_sheet* w, const QString& code)
    {
        // Row 0 means append: with the two seed rows loaded, the first call returns 3 and the next
        // 4.
        const long row = w->dw_1->insertRow(0);
        w->dw_1->setItem(row, QStringLiteral("ct_code3"), rt::Value(code));
        return row;
    }
};

TEST_F(CityCodeSheets, BothShowEveryCodeInAGridWithAMarginOfTen)
{
    struct Case {
        const char* cls;
        const char* title;
    };
    for (const Case& c : {Case{"w_wh_ct_code3", "三字代码维护"}, Case{"w_ask_ct_code3", "三字代码查询"}}) {
        // The sheet is opened by its class name, and the cast gives null if that class doesn't
        // derive from the shared base; the assertion below then stops the test before dw_1 is
        // used.
        auto* w = qobject_cast<w_ct_code3_sheet*>(openSheet(QString::fromLatin1(c.cls)));
        ASSERT_TRUE(w && w->dw_1) << c.cls;
        EXPECT_EQ(w->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->dw_1->dataObject(), QStringLiteral("dw_city_code3"));
        EXPECT_EQ(w->dw_1->rowCount(), 2) << c.cls;
        EXPECT_FALSE(tr().inTransaction()) << c.cls;
        // The large size comes first and the small one second, so the grid has to shrink with the
        // window as well as grow.
        for (const QSize size : {QSize(3300, 1800), QSize(1400, 800)}) {
            w->setSize(size.width(), size.height());
            testsupport::settle();
            // A margin of 10 on both sides takes 20 off the width and the height. The work space
            // is measured, not the size set above, because the window's frame may take part of
            // that.
            EXPECT_EQ(QRect(w->dw_1->x(), w->dw_1->y(), w->dw_1->width(), w->dw_1->height()),
                      QRect(10, 10, w->workSpaceWidth() - 20, w->workSpaceHeight() - 20))
                << c.cls;
            EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << c.cls;
        }
    }
}

TEST_F(CityCodeSheets, OnlyTheMaintenanceSheetsMenuInsertsDeletesAndSaves)
{
    auto* wh = openSheet<w_wh_ct_code3>();
    ASSERT_TRUE(wh);
    // Gives the sheet an unsaved change. The query sheet below gets the same one, so its greyed 保存
    // can't be explained by having nothing to save.
    wh->dw_1->setItem(1, QStringLiteral("ct_comment"), rt::Value(QStringLiteral("首都")));
    EXPECT_EQ(cityCodeRowEntries(testsupport::gridMenu(ui, wh->dw_1, 1, QStringLiteral("ct_nm_en"))),
              std::string("插入行|添加行|删除行|保存|另存为 ... (off)|-|服务 ...|属性 ..."));
    // Throws the change away before the second sheet is opened, so this one has nothing left to
    // save.
    wh->dw_1->reset();

    auto* ask = openSheet<w_ask_ct_code3>();
    ASSERT_TRUE(ask);
    ask->dw_1->setItem(1, QStringLiteral("ct_comment"), rt::Value(QStringLiteral("首都")));
    EXPECT_EQ(cityCodeRowEntries(testsupport::gridMenu(ui, ask->dw_1, 1, QStringLiteral("ct_nm_en"))),
              std::string("插入行 (off)|添加行 (off)|删除行 (off)|保存 (off)|另存为 ... (off)|-|服务 ...|属性 ..."));
}

TEST_F(CityCodeSheets, ACodeTypedInLowerCaseIsSavedAsTypedThroughTheMenu)
{
    auto* w = openSheet<w_wh_ct_code3>();
    ASSERT_TRUE(w);
    // Row 2 is the last row, so 添加行 must put the new one at 3, where the typing below expects it.
    testsupport::gridMenu(ui, w->dw_1, 2, QStringLiteral("ct_code3"), QStringLiteral("添加行"));
    ASSERT_EQ(w->dw_1->rowCount(), 3);
    testsupport::typeIntoCell(w->dw_1, 3, QStringLiteral("ct_code3"), QStringLiteral("can"));
    testsupport::typeIntoCell(w->dw_1, 3, QStringLiteral("ct_nm_ch"), QStringLiteral("广州"));
    testsupport::gridMenu(ui, w->dw_1, 3, QStringLiteral("ct_nm_ch"), QStringLiteral("保存"));
    EXPECT_TRUE(messages().empty());
    // The sort is case-sensitive and puts capitals before small letters, so "can" comes after SHA.
    // A save that changed the case would give CAN at the front.
    EXPECT_EQ(storedCodes(), (QStringList{"PEK", "SHA", "can"}));
    // The save has to clear the modified marks; the close below relies on that to go through
    // without a question.
    EXPECT_EQ(w->dw_1->modifiedCount(), 0);
    EXPECT_EQ(rt::ui::close(w), 1);  // saved: nothing to ask
    EXPECT_TRUE(messages().empty());
}

TEST_F(CityCodeSheets, ARefusedRowKeepsTheWholeSaveOutAndTheSheetOpen)
{
    auto* w = openSheet<w_wh_ct_code3>();
    ASSERT_TRUE(w);
    // CAN is a valid new row placed before the duplicate. If the save kept what worked up to the
    // error, CAN would turn up in the stored codes.
    addCode(w, QStringLiteral("CAN"));
    addCode(w, QStringLiteral("PEK"));  // already stored
    w->dw_1->deleteRow(2);              // SHA
    answerWith({1, 1});                 // 是, then the database error's 确定
    EXPECT_EQ(rt::ui::close(w), -1);
    ASSERT_TRUE(rt::isValid(w));
    // Asserted before messages()[0] is read. The first message is the save question; the database
    // error follows, and its text isn't fixed here.
    ASSERT_GE(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, kCityCodeSaveQuestion);
    // SHA is still stored, so the delete was undone together with the insert of CAN.
    EXPECT_EQ(storedCodes(), (QStringList{"PEK", "SHA"}));
    EXPECT_FALSE(tr().inTransaction());
    // Two loaded rows plus two added less one deleted leaves 3. The deleted row is still
    // remembered, so a later save would try the same changes again.
    EXPECT_EQ(w->dw_1->rowCount(), 3);
    EXPECT_EQ(w->dw_1->deletedCount(), 1);
    w->dw_1->reset();
}

TEST_F(CityCodeSheets, ClosingWithChangesAsksAndOnlyCancelKeepsTheSheet)
{
    auto* unchanged = openSheet<w_wh_ct_code3>();
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(rt::ui::close(unchanged), 1);
    EXPECT_TRUE(messages().empty());

    // answer is the number of the button pressed, 1 for 是, 2 for 否 and 3 for 取消; closed is the
    // result expected from close, 1 when the sheet went and -1 when it stayed.
    struct Case {
        const char* what;
        qint16 answer;
        int closed;
        QStringList stored;
    };
    // The saving case has to be last. It stores CAN for good, and after it the other cases would
    // find CAN in the table and no longer match their lists.
    const Case cases[] = {
        {"取消 stays", 3, -1, {"PEK", "SHA"}},
        {"否 closes without saving", 2, 1, {"PEK", "SHA"}},
        {"是 saves and closes", 1, 1, {"CAN", "PEK", "SHA"}},
    };
    for (const Case& c : cases) {
        auto* w = openSheet<w_wh_ct_code3>();
        ASSERT_TRUE(w) << c.what;
        addCode(w, QStringLiteral("CAN"));
        // Empties the list so that the count below covers this one close and not the rounds before
        // it.
        clearMessages();
        answerWith({c.answer});
        EXPECT_EQ(rt::ui::close(w), c.closed) << c.what;
        ASSERT_EQ(messages().size(), 1u) << c.what;
        EXPECT_EQ(messages()[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(messages()[0].text, kCityCodeSaveQuestion);
        EXPECT_EQ(storedCodes(), c.stored) << c.what;
        // True only for 取消. The reset drops the added row, so this second close asks nothing and
        // the next round starts with no sheet left over.
        if (rt::isValid(w)) {
            w->dw_1->reset();
            rt::ui::close(w);
        }
    }
}

TEST_F(CityCodeSheets, WhatIsTypedInTheQuerySheetStaysOnTheScreen)
{
    auto* w = openSheet<w_ask_ct_code3>();
    ASSERT_TRUE(w);
    testsupport::typeIntoCell(w->dw_1, 1, QStringLiteral("ct_code3"), QStringLiteral("XXX"));
    EXPECT_EQ(w->dw_1->getItemString(1, QStringLiteral("ct_code3")), QStringLiteral("XXX"));
    // The grid holds a changed row, yet the close must go through without a question, unlike in
    // the maintenance sheet.
    EXPECT_EQ(rt::ui::close(w), 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(storedCodes(), (QStringList{"PEK", "SHA"}));
}

TEST_F(CityCodeSheets, CheckCode3LooksTheCodeUpInUpperCase)
{
    struct Case {
        const char* what;
        QString code;
        qint32 result;
    };
    // "sHa" becomes SHA, which is stored, and gives 1; CAN is a proper code but not among the seed
    // rows and gives -1. The quote must be looked up as plain data and simply not be found.
    const Case cases[] = {
        {"stored", QStringLiteral("PEK"), 1},
        {"lower case", QStringLiteral("pek"), 1},
        {"mixed case", QStringLiteral("sHa"), 1},
        {"unknown", QStringLiteral("CAN"), -1},
        {"empty", QStringLiteral(""), -1},
        {"blanks", QStringLiteral("   "), -1},
        {"null", QString(), -1},
        {"a quote", QStringLiteral("P'K"), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uf_check_code3(c.code), c.result) << c.what;
        // The same lookup through the by-name call, which takes rt::Value arguments. A null
        // QString is passed as a null value, so null is tested as such and not as empty text.
        const std::optional<rt::Value> byName = rt::callFunction(QStringLiteral("uf_check_code3"),
                                                                 {c.code.isNull() ? rt::Value() : rt::Value(c.code)});
        ASSERT_TRUE(byName) << c.what;
        EXPECT_EQ(byName->toLong(), c.result) << c.what;
    }
    EXPECT_FALSE(tr().inTransaction());

    // Blank codes read nothing: without the table they still answer -1
    // and log nothing; a code that is read fails, is logged and answers -1,
    // and a caller's unsaved row stays.
    gnv_app->of_set_dberrorlogsvr(true);
    // With the table gone every real read fails, so a missing log file proves that no read was
    // tried.
    exec(QStringLiteral("DROP TABLE city_code3"));
    ASSERT_COMMITS(tr());
    EXPECT_EQ(uf_check_code3(QStringLiteral("  ")), -1);
    EXPECT_FALSE(QFile::exists(appFolder() + QStringLiteral("dberror1.log")));
    // Left uncommitted on purpose: it stands for a caller's own work, which the failed lookup that
    // follows must not roll back.
    exec(QStringLiteral("INSERT INTO department (dept_code, dept_name) VALUES ('D02', '财务部')"));
    EXPECT_EQ(uf_check_code3(QStringLiteral("pek")), -1);
    EXPECT_TRUE(tr().hasPendingWrites());
    EXPECT_TRUE(QFile::exists(appFolder() + QStringLiteral("dberror1.log")));
    ASSERT_DB_OK(tr(), tr().rollback());
    // Now no caller has a transaction open, so the failed lookup has to end whatever it started
    // itself.
    EXPECT_EQ(uf_check_code3(QStringLiteral("PEK")), -1);
    EXPECT_FALSE(tr().inTransaction());
}

}  // namespace
