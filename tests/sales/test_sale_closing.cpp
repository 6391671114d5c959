// Closing the sale entry with a sale typed and not stored: the framework's
// save question; 是 saves through the save button's round and closes only
// when the sale was stored, 否 closes without saving, 取消 keeps the sheet
// with the sale. Nothing typed, or the sale stored, closes without a word;
// an edit still in a field is part of the sale, and one the field refuses
// keeps the sheet open at that field. Leaving the program from the main
// window's menu asks the same.
#include "save_support.h"
#include "support/fieldkeys.h"
#include "support/menubar.h"
#include "support/uidriver.h"

#include "runtime/object.h"
#include "runtime/ui/windows.h"

#include <functional>

namespace {

const QString kSaveQuestion = QStringLiteral("数据已经修改！！\r\n\r\n是否保存?");
const QString kCheckQuestion = QStringLiteral("票号及公司编号检查成功！\r\n是否保存?");

class SaleClosing : public savetest::SaveTest {
protected:
    // The framework's boxes, then the plain ones by their first line.
    QStringList said() const
    {
        QStringList out;
        for (const auto& m : messages())
            out << m.text;
        for (const QString& p : plain)
            out << p.section(QLatin1Char('|'), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
        return out;
    }
    // The fare typed into the face in front with real keys, left in its field.
    void typeFare(const QString& keys)
    {
        QWidget* editor = testsupport::focusCell(face(1), 1, QStringLiteral("face_fare"));
        ASSERT_TRUE(editor);
        testsupport::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(keys);
    }
};

TEST_F(SaleClosing, TheSaveQuestionAndItsAnswers)
{
    const QString refusal = QStringLiteral("数据项“face_fare”的数值太大，整数部分最多13位！！");
    const auto typed = [this] { enter({{"张三", "C001", "1000000001"}}, 2); };
    const struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<qint16> answers;  // the save question's, then the check's
        bool failingHistory;          // the save fails in the history procedure
        bool refusedField;            // left open at the refused field, else with the sale typed
        bool closes;
        long stored;  // sales stored after the close
        QStringList said;
    } cases[] = {
        {"nothing typed", [] {}, {}, false, false, true, 0, {}},
        {"typed, 否", typed, {2}, false, false, true, 0, {kSaveQuestion}},
        {"typed, 取消", typed, {3}, false, false, false, 0, {kSaveQuestion}},
        {"typed, 是",
         typed,
         {1, 1},
         false,
         false,
         true,
         1,
         {kSaveQuestion, kCheckQuestion, QStringLiteral("保存成功！")}},
        {"typed, 是, the check not confirmed", typed, {1, 2}, false, false, false, 0, {kSaveQuestion, kCheckQuestion}},
        {"typed, 是, the save stores nothing",
         typed,
         {1, 1},
         true,
         false,
         false,
         0,
         {kSaveQuestion, kCheckQuestion, QStringLiteral("写入销售历史失败，本次销售未保存！！")}},
        {"stored already",
         [&] {
             typed();
             answerWith({1});
             testsupport::click(w->cb_save);
             ASSERT_FALSE(w->cb_save->isEnabled());
             clearMessages();
         },
         {},
         false,
         false,
         true,
         1,
         {}},
        {"a fare still in its field, 否",
         [&] { typeFare(QStringLiteral("880")); },
         {2},
         false,
         false,
         true,
         0,
         {kSaveQuestion}},
        {"a fare its field refuses",
         [&] { typeFare(QStringLiteral("99999999999999999999")); },
         {},
         false,
         true,
         false,
         0,
         {refusal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!rt::isValid(w.data())) {
            w = openSheet<w_tkt_input>();
            ASSERT_TRUE(w);
        }
        testsupport::click(w->cb_reset);
        exec(QStringLiteral("DELETE FROM tick_saled"));
        exec(QStringLiteral("UPDATE ticket SET tkt_status = 'N', flow_id = NULL"));
        ASSERT_COMMITS(tr());
        c.prepare();
        clearMessages();
        plain.clear();
        for (const qint16 a : c.answers)
            answerWith({a});
        {
            std::unique_ptr<savetest::FailingProcedure> failing;
            if (c.failingHistory)
                failing = std::make_unique<savetest::FailingProcedure>("ap_tktface_log");
            EXPECT_EQ(rt::ui::close(w), c.closes ? 1 : -1);
        }
        EXPECT_EQ(rt::isValid(w.data()), !c.closes);
        EXPECT_EQ(said(), c.said);
        EXPECT_EQ(count("tick_saled"), c.stored);
        EXPECT_FALSE(tr().inTransaction());
        if (c.closes)
            continue;
        // Open with the sale as it was, to be saved.
        ASSERT_TRUE(rt::isValid(w.data()));
        EXPECT_TRUE(w->cb_save->isEnabled());
        if (c.refusedField) {
            EXPECT_TRUE(testsupport::gridKeyTarget(face(1))) << "the refused field holds the focus";
            EXPECT_EQ(face(1)->getColumnName(), QStringLiteral("face_fare"));
        } else {
            EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("pass")), QStringLiteral("张三"));
            EXPECT_EQ(w->dw_seg->rowCount(), 2);
        }
    }
}

// Leaving the program from the main window's menu ("系统[&S]", "退出") with
// a typed sale: the same question; 取消 keeps the program with the sale, 否
// ends it without a save.
class SaleLeaving : public savetest::SaveTest {
protected:
    bool openOnSetUp() const override { return false; }
};

TEST_F(SaleLeaving, LeavingTheProgramAsksAboutTheTypedSale)
{
    ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
    testsupport::chooseFromMenu(ui, main, QStringLiteral("运行管理[&C]"), QStringLiteral("机票维护"));
    w = sheet<w_tkt_input>();
    ASSERT_TRUE(w);
    testsupport::settle();
    enter({{"张三", "C001", "1000000001"}}, 2);

    answerWith({3});
    testsupport::chooseFromMenu(ui, main, QStringLiteral("系统[&S]"), QStringLiteral("退出"));
    testsupport::settle();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, kSaveQuestion);
    ASSERT_TRUE(rt::isValid(main.data()) && main->isOpen()) << "取消 keeps the program";
    ASSERT_TRUE(rt::isValid(w.data()));
    EXPECT_EQ(w->dw_pass->getItemString(1, QStringLiteral("pass")), QStringLiteral("张三"));

    clearMessages();
    answerWith({2});
    testsupport::chooseFromMenu(ui, main, QStringLiteral("系统[&S]"), QStringLiteral("退出"));
    testsupport::settle();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_FALSE(rt::isValid(main.data()));
    EXPECT_FALSE(rt::isValid(w.data()));
    EXPECT_EQ(count("tick_saled"), 0);
}

}  // namespace
