// The save button "&S 保存": which save event it raises for the page in
// front, the segments against the coupons one ticket holds, browse-and-modify
// and the allocation dialog's answer; what the dialog is given and what the
// passenger grid holds after it; the button's state after each stop and
// after each save event, stored or failed; and an edit refused at its field.
#include "save_support.h"
#include "support/fieldkeys.h"
#include "support/uidriver.h"

#include "framework-ext/n_ds.h"
#include "framework-ext/w_response.h"
#include "runtime/object.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

#include <optional>

namespace {

using savetest::SaveTest;

// What the stand-in allocation dialog does: the Tag it writes ("" leaves
// "jump": closed without a decision) and, on "OK", the rows it rebuilds the
// store with (a passenger, a stock ticket 1..6, its place in the set).
struct ConjAllocated {
    const char* pass;
    int ticket;
    int place;
};
struct ConjAnswer {
    const char* tag = "OK";
    std::vector<ConjAllocated> rows;
};
ConjAnswer conjAnswer;
QStringList conjSeen;  // per opening, the rows given: "name/number", blank-separated

const char* conjNumber(int ticket)
{
    static const char* const numbers[] = {"",           "1000000001", "1000000002", "1000000003",
                                          "1000000004", "1000000005", "1000000006"};
    return numbers[ticket];
}

// Registered under its own name; the sheet is pointed at it.
class w_conj_standin : public w_response {
    Q_OBJECT
public:
    using w_response::w_response;
    Q_INVOKABLE qint32 open() override
    {
        w_response::open();
        auto* store = qobject_cast<n_ds*>(rt::message()->powerObjectParm());
        QStringList seen;
        for (long r = 1; store && r <= store->rowCount(); ++r)
            seen << store->getItemString(r, QStringLiteral("pass")) + QLatin1Char('/')
                        + store->getItemString(r, QStringLiteral("tkt_no")).trimmed();
        conjSeen << seen.join(QLatin1Char(' '));
        w_tkt_input* sheet = w_tkt_input::running();
        if (sheet && *conjAnswer.tag)
            sheet->setTag(QString::fromLatin1(conjAnswer.tag));
        if (store && QLatin1String(conjAnswer.tag) == QLatin1String("OK")) {
            store->reset();
            for (const ConjAllocated& a : conjAnswer.rows) {
                const long row = store->insertRow(0);
                store->setItem(row, QStringLiteral("xh"), rt::Value(qint32(row)));
                store->setItem(row, QStringLiteral("pass"), QString::fromUtf8(a.pass));
                store->setItem(row, QStringLiteral("co_no"), QStringLiteral("C001"));
                store->setItem(row, QStringLiteral("air_code3"), QStringLiteral("999"));
                store->setItem(row, QStringLiteral("tkt_no"), QString::fromLatin1(conjNumber(a.ticket)));
                store->setItem(row, QStringLiteral("tkt_id"), rt::Value(qint32(a.ticket)));
                store->setItem(row, QStringLiteral("conj_id_sub"), rt::Value(qint32(a.place)));
                for (const auto& [column, value] :
                     {std::pair{"jpls", "2"}, {"tkt_type", "P"}, {"tkt_i_d", "D"}, {"tkt_status", "N"}, {"cplb", "S"}})
                    store->setItem(row, QString::fromLatin1(column), QString::fromLatin1(value));
            }
        }
        rt::ui::closeWithReturn(this, rt::Value(static_cast<rt::Object*>(store)));
        return 0;
    }
};
RT_REGISTER_CLASS(w_conj_standin)

class SaveCommand : public SaveTest {
protected:
    void setUpFixture() override
    {
        SaveTest::setUpFixture();
        w->is_mulit_hd = QStringLiteral("w_conj_standin");
        conjAnswer = {};
        conjSeen.clear();
    }
    void TearDown() override
    {
        conjAnswer = {};
        SaveTest::TearDown();
    }
    // The check and the three save events replaced by recorders: the check
    // answers `check`, each save `saved`.
    void recordSaves(long check, qint32 saved)
    {
        calls.clear();
        w->cb_pass_check->on(QStringLiteral("clicked"), [this, check](rt::Object*, const rt::Args&) {
            calls << QStringLiteral("check:") + QString::number(w->dw_pass->rowCount());
            return rt::Value(qint32(check));
        });
        for (const char* event : {"ue_save", "ue_save_bws", "ue_save_lc"})
            w->on(QString::fromLatin1(event), [this, event, saved](rt::Object*, const rt::Args& args) {
                QStringList values;
                for (const rt::Value& a : args)
                    values << a.toString();
                calls << QString::fromLatin1(event) + QLatin1Char('(') + values.join(QLatin1Char(','))
                             + QLatin1Char(')');
                return rt::Value(saved);
            });
    }
    QStringList grid() const
    {
        QStringList out;
        for (long r = 1; r <= w->dw_pass->rowCount(); ++r)
            out << w->dw_pass->getItemString(r, QStringLiteral("pass")) + QLatin1Char('/')
                       + w->dw_pass->getItemString(r, QStringLiteral("tkt_no")).trimmed() + QLatin1Char('/')
                       + w->dw_pass->getItemString(r, QStringLiteral("conj_id_sub"));
        return out;
    }

    QStringList calls;
};

// The dispatch as a table over the page, the segments, the hand-written
// face's coupons, browse-and-modify, the dialog's answer and the check's;
// each case notes what ran, what the dialog was given, the message, the
// passenger grid after and the button.
TEST_F(SaveCommand, Dispatch)
{
    const ConjAnswer allocated{"OK", {{"张三", 1, 0}, {"张三", 3, 1}, {"李四", 2, 0}, {"李四", 4, 1}}};
    const QStringList entered{"张三/1000000001/0", "李四/1000000002/0"};
    const QStringList loaded{"张三/1000000001/0"};  // browse-and-modify's one ticket
    const QStringList fromDialog{"张三/1000000001/0", "张三/1000000003/1", "李四/1000000002/0", "李四/1000000004/1"};
    const struct Case {
        const char* name;
        int page;
        int segments;
        std::optional<int> handCoupons;  // jpls of the hand-written face; nullopt: null
        bool browse;
        ConjAnswer dialog;
        long check;
        qint32 saved;
        const char* ran;      // the recorded calls, blank-separated
        const char* message;  // the sheet's message, "" for none
        char gridAfter;       // 'E' the rows entered, 'D' the dialog's, '0' none
        bool enabledAfter;
    } cases[] = {
        {"no segment", 1, 0, 2, false, {}, 0, 0, "", "无航段？", 'E', true},
        {"domestic, two segments", 1, 2, 2, false, {}, 0, 0, "check:2 ue_save(1)", "", 'E', false},
        {"domestic, three segments", 1, 3, 2, false, allocated, 0, 0, "check:4 ue_save_lc(1,2,3)", "", 'D', false},
        {"domestic BSP, three segments", 2, 3, 2, false, allocated, 0, 0, "check:4 ue_save_lc(2,2,3)", "", 'D', false},
        {"international, four segments", 4, 4, 2, false, {}, 0, 0, "check:2 ue_save(4)", "", 'E', false},
        {"international, five segments", 4, 5, 2, false, allocated, 0, 0, "check:4 ue_save_lc(4,4,5)", "", 'D', false},
        {"hand-written of two coupons, three segments", 5, 3, 2, false, allocated, 0, 0, "check:4 ue_save_lc(5,2,3)",
         "", 'D', false},
        {"hand-written of four coupons, three segments",
         5,
         3,
         4,
         false,
         {},
         0,
         0,
         "check:2 ue_save(5)",
         "",
         'E',
         false},
        {"hand-written without coupons", 5, 3, std::nullopt, false, {}, 0, 0, "check:2 ue_save(5)", "", 'E', false},
        {"a save that stored nothing keeps it enabled", 1, 2, 2, false, {}, 0, -1, "check:2 ue_save(1)", "", 'E', true},
        {"a conjunction save too", 1, 3, 2, false, allocated, 0, -1, "check:4 ue_save_lc(1,2,3)", "", 'D', true},
        {"a modification too", 1, 2, 2, true, {}, 0, -1, "check:1 ue_save_bws(1)", "", 'E', true},
        {"browse-and-modify, two segments", 1, 2, 2, true, {}, 0, 0, "check:1 ue_save_bws(1)", "", 'E', false},
        {"browse-and-modify, three segments: refused before the dialog", 1, 3, 2, true, allocated, 0, 0, "",
         "机票浏览修改，航段数超过一张机票？？", 'E', true},
        {"the check fails", 1, 2, 2, false, {}, -1, 0, "check:2", "", 'E', true},
        {"the operator does not confirm", 4, 5, 2, false, allocated, -2, 0, "check:4", "", 'D', true},
        {"the dialog cancelled", 1, 3, 2, false, {"cancel", {}}, 0, 0, "", "", 'E', true},
        {"the dialog closed without a decision", 1, 3, 2, false, {"", {}}, 0, 0, "", "", 'E', true},
        {"the dialog allocated nothing", 1, 3, 2, false, {"OK", {}}, 0, 0, "check:0 ue_save_lc(1,2,3)", "", '0', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->cb_reset->triggerEvent(QStringLiteral("clicked"));
        if (c.browse)
            enter({{"张三", "C001", "1000000001"}}, c.segments, c.page);
        else
            enter({{"张三", "C001", "1000000001"}, {"李四", "C001", "1000000002"}}, c.segments, c.page);
        face(1)->setItem(1, QStringLiteral("jpls"), rt::Value(qint32(4)));  // pages 1 to 4 read no jpls
        face(5)->setItem(1, QStringLiteral("jpls"), c.handCoupons ? rt::Value(qint32(*c.handCoupons)) : rt::Value());
        w->ib_bro_save = c.browse;
        w->setTag(QString());
        conjAnswer = c.dialog;
        conjSeen.clear();
        clearMessages();
        recordSaves(c.check, c.saved);
        testsupport::click(w->cb_save);

        EXPECT_EQ(calls.join(QLatin1Char(' ')), QString::fromUtf8(c.ran));
        const bool conj = c.segments > (c.page <= 2 ? 2 : c.page <= 4 ? 4 : c.handCoupons.value_or(99));
        const bool dialog = conj && !c.browse && c.segments > 0;
        EXPECT_EQ(conjSeen, dialog ? QStringList{"张三/1000000001 李四/1000000002"} : QStringList{});
        EXPECT_EQ(w->tag(), dialog ? QString::fromLatin1(*c.dialog.tag ? c.dialog.tag : "jump") : QString());
        EXPECT_EQ(messages().empty() ? QString() : messages().back().text, QString::fromUtf8(c.message));
        EXPECT_EQ(grid(), c.gridAfter == 'D'   ? fromDialog
                          : c.gridAfter == 'E' ? (c.browse ? loaded : entered)
                                               : QStringList{});
        EXPECT_EQ(w->cb_save->isEnabled(), c.enabledAfter);
    }
}

// Only the grid's shown rows travel to the dialog: a row filtered out and a
// deleted row stay behind, and the grid's reset drops them when the
// dialog's rows come back.
TEST_F(SaveCommand, OnlyShownRowsTravel)
{
    enter({{"张三", "C001", "1000000001"}, {"李四", "C001", "1000000002"}, {"王五", "C001", "1000000003"}}, 3);
    w->dw_pass->deleteRow(3);
    w->dw_pass->setFilter(QStringLiteral("pass <> '李四'"));
    w->dw_pass->filter();
    conjAnswer = {"OK", {{"张三", 1, 0}, {"张三", 4, 1}}};
    recordSaves(0, 0);
    testsupport::click(w->cb_save);
    EXPECT_EQ(conjSeen, QStringList{"张三/1000000001"});
    EXPECT_EQ(grid(), (QStringList{"张三/1000000001/0", "张三/1000000004/1"}));
    EXPECT_EQ(w->dw_pass->filteredCount(), 0);
    EXPECT_EQ(w->dw_pass->deletedCount(), 0);
}

// The real check and saves: a save that stored nothing leaves the button
// enabled and the sale as typed, and the same button then stores it; a
// stored sale disables the button, and a disabled button saves nothing;
// "&N 新机票" enables it again. A conjunction round through the dialog's
// answer stores two sets under consecutive flow numbers.
TEST_F(SaveCommand, ButtonAfterRealSaves)
{
    enter({{"张三", "C001", "1000000001"}}, 2);
    {
        savetest::FailingProcedure failing("ap_tktface_log");
        answerWith({1});
        testsupport::click(w->cb_save);
    }
    EXPECT_EQ(count("tick_saled"), 0);
    EXPECT_TRUE(w->cb_save->isEnabled()) << "a save that stored nothing leaves it enabled";
    EXPECT_EQ(grid(), QStringList{"张三/1000000001/0"});
    EXPECT_EQ(w->dw_seg->rowCount(), 2);
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_EQ(messages().back().text, QStringLiteral("保存成功！"));
    EXPECT_EQ(rows(QStringLiteral("SELECT passenger, tkt_id FROM tick_saled")), QStringList{"张三|1"});
    EXPECT_FALSE(w->cb_save->isEnabled());
    testsupport::click(w->cb_save);
    EXPECT_EQ(count("tick_saled"), 1) << "a disabled button saves nothing";

    testsupport::click(w->cb_reset);
    EXPECT_TRUE(w->cb_save->isEnabled());
    enter({{"张三", "C001", "1000000005"}, {"李四", "C001", "1000000002"}}, 3);
    conjAnswer = {"OK", {{"张三", 5, 0}, {"张三", 3, 1}, {"李四", 2, 0}, {"李四", 4, 1}}};
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    EXPECT_EQ(messages().back().text, QStringLiteral("联程票保存成功！"));
    EXPECT_EQ(rows(QStringLiteral("SELECT passenger, tkt_id, conj_id_sub FROM tick_saled WHERE tkt_id <> 1 "
                                  "ORDER BY flow_id")),
              (QStringList{"李四|2|0", "李四|4|1", "张三|5|0", "张三|3|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT conj_tkt_id) FROM tick_saled WHERE tkt_id <> 1")),
              QStringList{"2"});
    EXPECT_FALSE(w->cb_save->isEnabled());
}

// A customer number typed with blanks around it and in lower case passes the
// check as the customer's number, and the sale is stored under that number,
// so the customer's lists and reports find it.
TEST_F(SaveCommand, ASaleIsStoredUnderTheCustomerNumberItsCheckAccepted)
{
    enter({{"张三", "C001", "1000000001"}, {"李四", "C001", "1000000002"}}, 2);
    testsupport::typeIntoCell(w->dw_pass, 1, QStringLiteral("co_no"), QStringLiteral(" c001"));
    testsupport::typeIntoCell(w->dw_pass, 2, QStringLiteral("co_no"), QStringLiteral("c001  "));
    ASSERT_EQ(w->dw_pass->getItemString(1, QStringLiteral("co_no")), QStringLiteral(" C001"));
    clearMessages();
    answerWith({1});
    testsupport::click(w->cb_save);
    QStringList shown;
    for (const auto& m : messages())
        shown << m.text;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("票号及公司编号检查成功！\r\n是否保存?"), QStringLiteral("保存成功！")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT co_no FROM tick_saled ORDER BY flow_id")), (QStringList{"C001", "C001"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tick_saled s JOIN cust_co c ON c.co_no = s.co_no")),
              QStringList{"2"});
}

// An edit its field refuses, still in the field as "&S 保存" is pressed,
// stops the save there: the field's own message and nothing else (no check,
// no question), nothing stored, the field holding the focus with the text
// typed, and the button enabled. Typed over with a value the field takes,
// the same button stores the sale.
TEST_F(SaveCommand, ARefusedEditStopsTheSaveAtItsField)
{
    const QString tooLarge = QStringLiteral("99999999999999999999");
    const struct Case {
        const char* what;
        int control;  // 0 the passenger grid, 1 the segment grid, 2 the face in front
        long row;
        const char* column;
        QString typed;
        qint16 answer;        // to the field's own question (0: none asked)
        const char* refusal;  // "title|text" of what the field says
        const char* good;
        const char* tickets[2];
    } cases[] = {
        {"a passenger named twice, not allowed",
         0,
         2,
         "pass",
         QStringLiteral("张三"),
         2,
         "错误信息|乘客姓名重复！\r\n重复位置：第1行，\r\n是否许可？",
         "王五",
         {"1000000001", "1000000002"}},
        {"a segment price too large",
         1,
         1,
         "seg_sale_fare",
         tooLarge,
         0,
         "数据窗口错误|数据项“航段销售价”的数值太大，整数部分最多13位！！",
         "800",
         {"1000000003", "1000000004"}},
        {"a face fare too large",
         2,
         1,
         "face_fare",
         tooLarge,
         0,
         "数据窗口错误|数据项“face_fare”的数值太大，整数部分最多13位！！",
         "1234.5",
         {"1000000005", "1000000006"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::click(w->cb_reset);
        enter({{"张三", "C001", c.tickets[0]}, {"李四", "C001", c.tickets[1]}}, 2);
        u_dw* dw = c.control == 0 ? w->dw_pass : c.control == 1 ? w->dw_seg : face(1);
        QWidget* editor = testsupport::focusCell(dw, c.row, QString::fromLatin1(c.column));
        ASSERT_TRUE(editor);
        testsupport::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(c.typed);
        const QString before = footprint();
        clearMessages();
        plain.clear();
        if (c.answer)
            answerWith({c.answer});
        testsupport::click(w->cb_save);
        testsupport::settle();

        QStringList said = plain;
        for (const auto& m : messages())
            said << m.title + QLatin1Char('|') + m.text;
        EXPECT_EQ(said, QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(footprint(), before);
        EXPECT_TRUE(w->cb_save->isEnabled());
        QWidget* back = testsupport::gridKeyTarget(dw);
        ASSERT_TRUE(back) << "the focus is not back in the field";
        EXPECT_EQ(dw->getRow(), c.row);
        EXPECT_EQ(dw->getColumnName(), QString::fromLatin1(c.column));
        EXPECT_EQ(dw->getText(), c.typed);

        testsupport::keyClick(back, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(QString::fromUtf8(c.good));
        clearMessages();
        answerWith({1});
        testsupport::click(w->cb_save);
        testsupport::settle();
        EXPECT_EQ(messages().back().text, QStringLiteral("保存成功！"));
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tick_saled WHERE tkt_no IN (?, ?)"),
                       {QString::fromLatin1(c.tickets[0]), QString::fromLatin1(c.tickets[1])}),
                  QStringList{"2"});
    }
}

// What a clerk types into 乘客 fits the sale record's passenger (char(30)):
// typed key by key, the 31st letter does not go in and the 30 are stored; a
// name put into the grid from code that the record cannot hold (31 letters,
// a NUL) is refused by the check naming the row and the field, before its
// question, with nothing stored and never the engine's text or statement.
TEST_F(SaveCommand, APassengerNameFitsItsRecord)
{
    const QString thirty = QString(30, QLatin1Char('A'));
    enter({{"X", "C001", "1000000001"}}, 2);
    QWidget* editor = testsupport::focusCell(w->dw_pass, 1, QStringLiteral("pass"));
    ASSERT_TRUE(editor);
    testsupport::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(QString(31, QLatin1Char('a')));
    EXPECT_EQ(w->dw_pass->getText(), thirty);
    answerWith({1});
    testsupport::click(w->cb_save);
    testsupport::settle();
    EXPECT_EQ(messages().back().text, QStringLiteral("保存成功！"));
    EXPECT_EQ(rows(QStringLiteral("SELECT passenger FROM tick_saled")), QStringList{thirty});

    const struct {
        const char* what;
        QString name;
        const char* refusal;
    } cases[] = {
        {"31 letters", QString(31, QLatin1Char('B')), "数据项“乘客”的内容太长，最多30个字符！！"},
        {"a NUL", QStringLiteral("LI") + QChar(0) + QStringLiteral("SI"), "数据项“乘客”含有控制字符！！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::click(w->cb_reset);
        enter({{"张三", "C001", "1000000002"}}, 2);
        w->dw_pass->setItem(1, QStringLiteral("pass"), c.name);
        const QString before = footprint();
        clearMessages();
        plain.clear();
        answerWith({1});
        testsupport::click(w->cb_save);
        testsupport::settle();
        QStringList said = plain;
        for (const auto& m : messages())
            said << m.title + QLatin1Char('|') + m.text;
        EXPECT_EQ(said, QStringList{QStringLiteral("提示信息|第1行，\r\n") + QString::fromUtf8(c.refusal)});
        EXPECT_EQ(footprint(), before);
        EXPECT_TRUE(w->cb_save->isEnabled());
    }
}

}  // namespace

#include "test_save_command.moc"
