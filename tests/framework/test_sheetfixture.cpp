// The sheet fixture as a business window's test uses it: a small ticket
// sheet opens in the frame on the test's transaction, asks before saving,
// saves through that transaction and reports the outcome in message boxes
// that the fixture records and answers.
#include "framework-ext/w_main.h"
#include "runtime/schema.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/sheetfixture.h"

#include <gtest/gtest.h>

namespace {

// Saves one ticket per call: asks first, then inserts and commits, or rolls
// back and shows the database's error.
class w_kit_ticket : public w_main {
    Q_OBJECT
public:
    explicit w_kit_ticket(QObject* parent = nullptr) : w_main(parent) {}

    Q_INVOKABLE qint32 open() override
    {
        w_main::open();
        trans = qobject_cast<rt::Transaction*>(rt::message()->powerObjectParm());
        return messageReturn();
    }

    // 1 saved, 0 not wanted, -1 failed.
    int save(const QString& no, const rt::Decimal& fare)
    {
        if (of_messagebox(QStringLiteral("提示"), QStringLiteral("是否保存？"), rt::Icon::Question, rt::Button::YesNo,
                          1)
            != 1)
            return 0;
        if (trans->execute(QStringLiteral("INSERT INTO kit_ticket (tkt_no, face_fare) VALUES (?, ?)"), {no, fare}) != 0
            || trans->commit() != 0) {
            const QString error = trans->sqlErrText();
            trans->rollback();
            of_messagebox(QStringLiteral("错误信息"), error, rt::Icon::StopSign);
            return -1;
        }
        of_messagebox(QStringLiteral("提示"), QStringLiteral("保存成功"));
        return 1;
    }

    rt::Transaction* trans = nullptr;
};

class SheetKit : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        exec(QStringLiteral("CREATE TABLE kit_ticket (tkt_no VARCHAR(10) PRIMARY KEY, face_fare DECIMAL(12,2))"));
        ASSERT_COMMITS(tr());
    }

    long storedCount()
    {
        auto other = connectAnother();
        std::vector<rt::Value> row;
        EXPECT_DB_OK(*other, other->selectInto(QStringLiteral("SELECT COUNT(*) FROM kit_ticket"), {}, row));
        return row.empty() ? -1 : long(row[0].toLong());
    }
};

TEST_F(SheetKit, OpensInTheFrameOnTheTestsTransactionWithTheSchemaApplied)
{
    auto* w = openSheet<w_kit_ticket>();
    ASSERT_TRUE(w);
    EXPECT_EQ(rt::ui::getActiveSheet(frame()), w);
    EXPECT_EQ(w->trans, &tr());
    EXPECT_EQ(trans().of_get_name(), QStringLiteral("sqlca"));
    EXPECT_EQ(rt::Schema::currentVersion(tr()), rt::Schema::builtIn().latestVersion());
    EXPECT_TRUE(messages().empty());
}

TEST_F(SheetKit, SavesThroughItsTransactionAndRecordsTheMessages)
{
    auto* w = openSheet<w_kit_ticket>();
    ASSERT_TRUE(w);

    // Answered "否": nothing saved, only the question shown.
    answerWith({2});
    EXPECT_EQ(w->save(QStringLiteral("7840001111"), rt::Decimal::fromParts(123456, 2)), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("是否保存？"));
    EXPECT_EQ(messages()[0].buttons, rt::Button::YesNo);
    EXPECT_EQ(messages()[0].answer, 2);
    EXPECT_EQ(storedCount(), 0);

    // Answered with the default "是": committed, seen by another connection.
    clearMessages();
    EXPECT_EQ(w->save(QStringLiteral("7840001111"), rt::Decimal::fromParts(123456, 2)), 1);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, QStringLiteral("保存成功"));
    EXPECT_EQ(storedCount(), 1);

    // The same ticket again: rolled back whole, the error shown.
    clearMessages();
    EXPECT_EQ(w->save(QStringLiteral("7840001111"), rt::Decimal::fromParts(1, 0)), -1);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, QStringLiteral("错误信息"));
    EXPECT_EQ(messages()[1].icon, rt::Icon::StopSign);
    EXPECT_FALSE(messages()[1].text.isEmpty());
    EXPECT_FALSE(tr().inTransaction());
    EXPECT_EQ(storedCount(), 1);
}

TEST_F(SheetKit, OpensASheetByClassName)
{
    rt::ui::Window* w = openSheet(QStringLiteral("w_kit_named"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->className(), QStringLiteral("w_kit_named"));
    EXPECT_EQ(frame()->sheets().size(), 1);
}

}  // namespace

// A sheet class found by name, as another library's window is.
class w_kit_named : public w_main {
    Q_OBJECT
public:
    explicit w_kit_named(QObject* parent = nullptr) : w_main(parent) {}
};
RT_REGISTER_CLASS(w_kit_named)

#include "test_sheetfixture.moc"
