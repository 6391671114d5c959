// The customers' code-table sheets: each shows its table and saves what is
// typed (the code upper case), and refuses a code typed and then cleared or
// blanked as it refuses one never typed; the payment-method and settlement-mode sheets
// number every new row with the lowest number the grid does not hold, and a
// number another operator saved meanwhile fails the later save whole.
#include "support/businessfixture.h"
#include "support/gridui.h"
#include "support/layoutcheck.h"

#include "customers/w_wh_customer_codes.h"
#include "runtime/ui/windows.h"

namespace {

class CustomerCodeSheets : public testsupport::BusinessTest {
protected:
    // The numbers of the grid's shown rows, in row order.
    static QList<long> shownNumbers(w_wh_grid_1dw* w, const QString& column)
    {
        QList<long> out;
        for (long r = 1; r <= w->dw_1->rowCount(); ++r)
            out << w->dw_1->getItem(r, column).toLong();
        return out;
    }
};

TEST_F(CustomerCodeSheets, EachSheetShowsItsTableAndSavesTheTypedCodeInUpperCase)
{
    exec(QStringLiteral("INSERT INTO co_type (co_type, co_comment) VALUES ('ENT', '企业')"));
    exec(QStringLiteral("INSERT INTO card_type (card_type, card_comment) VALUES ('VIP', '贵宾卡')"));
    exec(QStringLiteral("INSERT INTO payment (payment_id, payment) VALUES (1, 'CASH')"));
    exec(QStringLiteral("INSERT INTO settlement (settle_mode_id, settle_mode) VALUES (1, 'MONTH')"));
    ASSERT_COMMITS(tr());

    struct Case {
        const char* cls;
        const char* title;
        const char* object;
        const char* table;
        const char* typed;  // the first editable column
        QStringList stored;
        const char* described;  // the description a type must have, or ""
    };
    const Case cases[] = {
        {"w_wh_co_type", "公司类型维护", "dw_co_type", "co_type", "co_type", {"ENT", "GOV"}, "co_comment"},
        {"w_wh_card_type", "卡号类型维护", "dw_card_type", "card_type", "card_type", {"GOV", "VIP"}, "card_comment"},
        {"w_wh_payment", "支付方式维护", "dw_payment", "payment", "payment", {"CASH", "GOV"}, ""},
        {"w_wh_settlement", "结算周期维护", "dw_settlement", "settlement", "settle_mode", {"GOV", "MONTH"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        auto* w = qobject_cast<w_wh_grid_1dw*>(openSheet(QString::fromLatin1(c.cls)));
        ASSERT_TRUE(w && w->dw_1);
        EXPECT_EQ(w->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->dw_1->dataObject(), QString::fromLatin1(c.object));
        EXPECT_EQ(w->dw_1->rowCount(), 1);
        EXPECT_FALSE(tr().inTransaction());
        EXPECT_EQ(testsupport::layoutFaults(w), QStringList());

        const QString typed = QString::fromLatin1(c.typed);
        testsupport::gridMenu(ui, w->dw_1, 1, typed, QStringLiteral("添加行"));
        ASSERT_EQ(w->dw_1->rowCount(), 2);
        testsupport::typeIntoCell(w->dw_1, 2, typed, QStringLiteral("gov"));
        if (*c.described)
            testsupport::typeIntoCell(w->dw_1, 2, QString::fromLatin1(c.described), QStringLiteral("政府"));
        testsupport::gridMenu(ui, w->dw_1, 2, typed, QStringLiteral("保存"));
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(stored(QString::fromLatin1(c.table), typed), c.stored);
        EXPECT_EQ(rt::ui::close(w), 1);
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(CustomerCodeSheets, ANewRowGetsTheLowestNumberTheGridDoesNotHold)
{
    struct Case {
        const char* what;
        QList<long> stored;
        const char* filter;   // hides rows
        long deleted;         // the stored number deleted before adding, 0 none
        QStringList steps;    // "add" or "insert" (before the current row)
        QList<long> numbers;  // the new rows' numbers, in step order
    };
    const Case cases[] = {
        {"empty table", {}, "", 0, {"add"}, {1}},
        {"a gap first", {1, 2, 4}, "", 0, {"add", "add"}, {3, 5}},
        {"a hidden row counts", {1}, "payment_id <> 1", 0, {"add"}, {2}},
        {"a deleted row does not", {1, 2, 3}, "", 2, {"add"}, {2}},
        {"inserted and appended alike", {1, 2}, "", 0, {"insert", "add", "insert"}, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM payment"));
        for (long n : c.stored)
            exec(QStringLiteral("INSERT INTO payment (payment_id, payment) VALUES (?, ?)"),
                 {rt::Value(qint32(n)), rt::Value(QStringLiteral("P%1").arg(n))});
        ASSERT_COMMITS(tr());
        auto* w = openSheet<w_wh_payment>();
        ASSERT_TRUE(w);
        if (*c.filter) {
            w->dw_1->setFilter(QString::fromLatin1(c.filter));
            w->dw_1->filter();
        }
        if (c.deleted) {
            const long row = w->dw_1->find(QStringLiteral("payment_id = %1").arg(c.deleted), 1, w->dw_1->rowCount());
            ASSERT_GT(row, 0);
            w->dw_1->deleteRow(row);
        }
        QList<long> numbers;
        for (const QString& step : c.steps) {
            const long before = w->dw_1->rowCount();
            if (before > 0)
                testsupport::gridMenu(ui, w->dw_1, 1, QStringLiteral("payment"),
                                      step == QLatin1String("add") ? QStringLiteral("添加行")
                                                                   : QStringLiteral("插入行"));
            else
                w->dw_1->qarn_add();  // an empty grid has no row to click
            ASSERT_EQ(w->dw_1->rowCount(), before + 1);
            numbers << w->dw_1->getItem(w->dw_1->getRow(), QStringLiteral("payment_id")).toLong();
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_DB_OK(*w->dw_1, w->dw_1->of_update(true, true, true, false));  // the numbers are free
        w->dw_1->reset();
        rt::ui::close(w);
    }
}

TEST_F(CustomerCodeSheets, ANumberAnotherOperatorSavedFailsTheLaterSaveWhole)
{
    exec(QStringLiteral("INSERT INTO settlement (settle_mode_id, settle_mode) VALUES (1, 'MONTH')"));
    ASSERT_COMMITS(tr());
    auto* w = openSheet<w_wh_settlement>();
    ASSERT_TRUE(w);

    // The other operator's sheet numbered its new row 2 and saved first.
    std::unique_ptr<rt::Transaction> other = connectAnother();
    ASSERT_DB_OK(*other, other->execute(QStringLiteral(
                             "INSERT INTO settlement (settle_mode_id, settle_mode) VALUES (2, 'WEEK')")));
    ASSERT_COMMITS(*other);

    w->dw_1->setItem(1, QStringLiteral("settle_cmt"), rt::Value(QStringLiteral("月底结清")));
    testsupport::gridMenu(ui, w->dw_1, 1, QStringLiteral("settle_mode"), QStringLiteral("添加行"));
    ASSERT_EQ(w->dw_1->rowCount(), 2);
    EXPECT_EQ(w->dw_1->getItem(2, QStringLiteral("settle_mode_id")).toLong(), 2);
    w->dw_1->setItem(2, QStringLiteral("settle_mode"), rt::Value(QStringLiteral("DAY")));

    answerWith({1, 1});  // 是, then the database error's 确定
    EXPECT_EQ(rt::ui::close(w), -1);
    ASSERT_TRUE(rt::isValid(w));
    EXPECT_GE(messages().size(), 2u);  // the question, then the database error
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(stored(QStringLiteral("settlement"), QStringLiteral("settle_mode")), (QStringList{"MONTH", "WEEK"}));
    EXPECT_EQ(stored(QStringLiteral("settlement"), QStringLiteral("coalesce(settle_cmt, '')")), (QStringList{"", ""}));
    EXPECT_EQ(shownNumbers(w, QStringLiteral("settle_mode_id")), (QList<long>{1, 2}));
    EXPECT_EQ(w->dw_1->modifiedCount(), 2);
    w->dw_1->reset();
}

// A code cleared or overtyped with blanks is a missing code: the save from
// the grid's menu shows the database error box that a code never typed
// gets, naming the code's column, and stores nothing.
TEST_F(CustomerCodeSheets, ATypeCodeClearedOrBlankedIsRefusedAsOneNeverTyped)
{
    struct Sheet {
        const char* cls;
        const char* table;
        const char* code;
        const char* described;
        const char* caption;
    };
    const Sheet sheets[] = {
        {"w_wh_co_type", "co_type", "co_type", "co_comment", "公司类型"},
        {"w_wh_card_type", "card_type", "card_type", "card_comment", "卡号类型"},
    };
    struct Case {
        const char* what;
        const char* first;  // typed first, nullptr: nothing
        const char* then;   // typed over it, nullptr: left as typed
    };
    const Case cases[] = {
        {"never typed", nullptr, nullptr},
        {"typed, then cleared", "gov", ""},
        {"typed, then blanks", "gov", "  "},
    };
    for (const Sheet& sheet : sheets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(sheet.cls);
            auto* w = qobject_cast<w_wh_grid_1dw*>(openSheet(QString::fromLatin1(sheet.cls)));
            ASSERT_TRUE(w && w->dw_1);
            const QString code = QString::fromLatin1(sheet.code);
            w->dw_1->qarn_add();  // an empty grid has no row to click
            ASSERT_EQ(w->dw_1->rowCount(), 1);
            if (c.first)
                testsupport::typeIntoCell(w->dw_1, 1, code, QString::fromLatin1(c.first));
            testsupport::typeIntoCell(w->dw_1, 1, QString::fromLatin1(sheet.described), QStringLiteral("政府"));
            if (c.then)
                testsupport::typeIntoCell(w->dw_1, 1, code, QString::fromLatin1(c.then));
            clearMessages();
            testsupport::gridMenu(ui, w->dw_1, 1, QString::fromLatin1(sheet.described), QStringLiteral("保存"));
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
            const QString text = messages()[0].text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("错误代码：515\r\n"))) << text.toStdString();
            EXPECT_TRUE(text.contains(
                QStringLiteral("\r\n可能错误：%1 字段不能为空！！\r\n").arg(QString::fromUtf8(sheet.caption))))
                << text.toStdString();
            EXPECT_EQ(stored(QString::fromLatin1(sheet.table), code), QStringList());
            EXPECT_FALSE(tr().inTransaction());
            EXPECT_EQ(w->dw_1->rowCount(), 1);
            w->dw_1->reset();
            rt::ui::close(w);
        }
    }
}

}  // namespace
