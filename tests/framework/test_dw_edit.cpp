// The framework DataWindow control while the operator edits, on real
// widgets with real keys: Enter as Tab (and left alone in a tall column),
// the drop-down checks (values compared, never read as an expression), the
// item-change hooks and their order, type-ahead forwarding, and the column
// helpers.
#include "framework-ext/n_cst_dwsvr_dropdownsearch.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/u_dw.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/shown.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// A window with u_dw "dw_1" on d_fw_edit: one row, the drop-down children
// filled; message boxes recorded as "title|text".
class DwEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qarn_set_messagebox_hook([this](n_msgattributes& a) {
            messages << a.is_title + QLatin1Char('|') + a.is_text;
            a.ii_buttonclicked = 1;
        });
        w = rt::create<Window>();
        w->setSize(3200, 2600);
        dw = w->createControl<u_dw>(QStringLiteral("dw_1"));
        dw->move(0, 0);
        dw->setSize(3000, 2500);
        ASSERT_EQ(dw->setDataObject(QStringLiteral("d_fw_edit")), 1);
        child("code")->importString(QStringLiteral("A1\t甲\nO'K\t引号\n"));
        child("amount")->importString(QStringLiteral("12.5\t十二块五\n"));
        child("day")->importString(QStringLiteral("2024-03-01\t三月一日\n"));
        ASSERT_EQ(dw->insertRow(0), 1);
        ASSERT_EQ(open(w), 1);
        ASSERT_TRUE(testsupport::makeActive(w->widget()->window()));
        dw->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (rt::isValid(w))
            close(w);
        qarn_set_messagebox_hook({});
        if (rt::Message* m = rt::message())
            m->setReturnValue(0);
    }

    rt::dw::DataStore* child(const char* column) { return dw->getChild(QString::fromUtf8(column)); }
    void startAt(const char* column)
    {
        ASSERT_EQ(dw->setColumn(QString::fromUtf8(column)), 1);
        QApplication::processEvents();
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    void type(const QString& text) { testsupport::keyClicks(focus(), text); }
    void key(Qt::Key k) { testsupport::keyClick(focus(), k); }
    // The column object as the runtime hands it to the item events.
    DwObjectRef* dwo(const char* column)
    {
        refs.push_back(std::make_unique<DwObjectRef>(QString::fromUtf8(column), QStringLiteral("column"),
                                                     QStringLiteral("detail")));
        return refs.back().get();
    }

    Window* w = nullptr;
    u_dw* dw = nullptr;
    QStringList messages;
    std::vector<std::unique_ptr<DwObjectRef>> refs;
};

}  // namespace

TEST_F(DwEditTest, EnterMovesOnAsTabWhileTheFlagIsOn)
{
    startAt("name");
    type(QStringLiteral("X"));
    key(Qt::Key_Return);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("name")), QStringLiteral("X"));
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("code"));
    EXPECT_EQ(dw->getRow(), 1);

    // Off: Enter is the runtime's again (accept, one row down).
    ASSERT_EQ(dw->insertRow(0), 2);
    dw->of_set_entertotab(false);
    ASSERT_EQ(dw->setRow(1), 1);
    startAt("name");
    dw->selectAll();
    type(QStringLiteral("Y"));
    key(Qt::Key_Return);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("name")), QStringLiteral("Y"));
    EXPECT_EQ(dw->getRow(), 2);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("name"));
}

TEST_F(DwEditTest, EnterInATallColumnIsLeftToTheRuntime)
{
    // remark holds several lines: Enter starts a new one and moves nothing.
    startAt("remark");
    type(QStringLiteral("a"));
    key(Qt::Key_Return);
    type(QStringLiteral("b"));
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("remark"));
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("remark")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("memo"));

    // The height rule itself: 1000 units and more keep Enter, 999 sends Tab.
    EXPECT_EQ(dw->qarn_dwnenter(), 0);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("memo"));
    startAt("remark");
    ASSERT_EQ(dw->modify(QStringLiteral("remark.Height=999")), QString());
    EXPECT_EQ(dw->qarn_dwnenter(), 1);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("memo"));
}

TEST_F(DwEditTest, WithoutTheirOwnAnswerEventsGiveTheMessageReturnValue)
{
    ASSERT_NE(rt::message(), nullptr);
    rt::message()->setReturnValue(7);
    EXPECT_EQ(dw->itemchanged(1, dwo("name"), QStringLiteral("x")), 7);
    EXPECT_EQ(dw->editchanged(1, dwo("name"), QStringLiteral("x")), 7);
    dw->of_set_entertotab(false);
    EXPECT_EQ(dw->qarn_dwnenter(), 7);
}

TEST_F(DwEditTest, DropDownChecksCompareValuesOfTheColumnsType)
{
    struct Case {
        const char* column;
        const char* data;
        bool accepted;
    } cases[] = {
        {"code", "A1", true},
        {"code", "a1", false},       // case counts
        {"code", "O'K", true},       // a quote is part of the value
        {"code", "A'1", false},
        {"code", "A1' or '1'='1", false},
        {"code", "", false},         // a text column: "" is a value like any other
        {"amount", "12.5", true},
        {"amount", "12.50", true},   // the same number
        {"amount", "13", false},
        {"amount", "abc", false},
        {"amount", "", true},        // null
        {"day", "2024-03-01", true},
        {"day", "2024-03-02", false},
        {"sex", "1", true},
        {"sex", "2", true},
        {"sex", "男", false},         // a display text is not a stored value
        {"sex", "3", false},
        {"grade", "2", true},
        {"grade", "9", false},
        {"grade", "", true},          // null
        {"name", "anything", true},   // not a drop-down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 = '%2'").arg(c.column, c.data).toStdString());
        messages.clear();
        EXPECT_EQ(dw->itemchanged(1, dwo(c.column), QString::fromUtf8(c.data)), c.accepted ? 0 : 1);
        EXPECT_EQ(messages, c.accepted ? QStringList() : QStringList{QStringLiteral("错误信息|无匹配值！！！")});
    }

    // A child without rows refuses every value.
    child("code")->reset();
    EXPECT_EQ(dw->qarn_before_itemchanged(1, dwo("code"), QStringLiteral("A1")), 1);
}

TEST_F(DwEditTest, TypedValueNotInTheListIsRefusedAndTheFocusStays)
{
    startAt("code");
    type(QStringLiteral("Z9"));
    key(Qt::Key_Tab);
    EXPECT_EQ(messages, QStringList{QStringLiteral("错误信息|无匹配值！！！")});
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("code"));
    EXPECT_TRUE(dw->getItem(1, QStringLiteral("code")).isNull());

    dw->selectAll();
    type(QStringLiteral("O'K"));
    key(Qt::Key_Tab);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("code")), QStringLiteral("O'K"));
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("amount"));
}

TEST_F(DwEditTest, AfterHookRunsOnlyWhenTheBeforeHookAccepted)
{
    QStringList seen;
    qint32 answer = 0;
    dw->on("qarn_after_itemchanged", [&](rt::Object*, const rt::Args& a) {
        auto* ref = qobject_cast<DwObjectRef*>(a[1].toObject());
        seen << QStringLiteral("%1/%2/%3").arg(a[0].toLong()).arg(ref ? ref->name() : QString(), a[2].toString());
        return Value(answer);
    });

    // Accepted by both: set, the focus moves on.
    startAt("name");
    type(QStringLiteral("ab"));
    key(Qt::Key_Tab);
    EXPECT_EQ(seen, QStringList{QStringLiteral("1/name/ab")});
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("name")), QStringLiteral("ab"));

    // The business check refuses: nothing set, the focus stays.
    answer = 1;
    startAt("name");
    dw->selectAll();
    type(QStringLiteral("cd"));
    key(Qt::Key_Tab);
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("name")), QStringLiteral("ab"));
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("name"));

    // The drop-down check refuses first: the business check never runs.
    answer = 0;
    EXPECT_EQ(dw->itemchanged(1, dwo("code"), QStringLiteral("Z9")), 1);
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(DwEditTest, EditChangesReachTheDropDownSearchWhileItIsOn)
{
    QStringList seen;
    auto listen = [&] {
        dw->inv_dropdownsearch->on("qarn_editchanged", [&](rt::Object*, const rt::Args& a) {
            auto* ref = qobject_cast<DwObjectRef*>(a[1].toObject());
            seen << QStringLiteral("%1/%2/%3").arg(a[0].toLong()).arg(ref ? ref->name() : QString(), a[2].toString());
            return Value();
        });
    };
    dw->of_set_dropdownsearchsvr(true);
    ASSERT_TRUE(dw->of_is_dropdownsearchsvr());
    listen();
    startAt("code");
    type(QStringLiteral("A1"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1/code/A"), QStringLiteral("1/code/A1")}));

    dw->of_set_dropdownsearchsvr(false);
    type(QStringLiteral("x"));
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(DwEditTest, ColumnAllowsEditByStyleProtectAndReadOnly)
{
    struct Case {
        const char* modify;   // applied before the question; "" for none
        const char* column;
        bool editable;
    } cases[] = {
        {"", "name", true},
        {"name.Edit.DisplayOnly=yes", "name", false},
        {"name.Protect=1", "name", false},
        {"name.Protect='0~tif(1=1,1,0)'", "name", true},   // an expression is not evaluated
        {"", "price", true},
        {"price.EditMask.ReadOnly=yes", "price", false},
        {"", "code", true},                                 // AllowEdit yes
        {"code.DDDW.AllowEdit=no", "code", false},
        {"", "sex", false},                                 // AllowEdit no
        {"", "grade", true},
        {"", "flag", false},                                // check box
        {"", "nosuch", false},
        {"DataWindow.ReadOnly=yes", "name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modify + std::string(" / ") + c.column);
        ASSERT_EQ(dw->setDataObject(QStringLiteral("d_fw_edit")), 1);
        if (*c.modify) {
            ASSERT_EQ(dw->modify(QString::fromUtf8(c.modify)), QString());
        }
        EXPECT_EQ(dw->of_is_colallowedit(QString::fromUtf8(c.column)), c.editable);
    }
}

TEST_F(DwEditTest, ColumnNamesAndCaptions)
{
    EXPECT_EQ(dw->of_get_colname(1), QStringLiteral("name"));
    EXPECT_EQ(dw->of_get_colname(2), QStringLiteral("code"));
    EXPECT_EQ(dw->of_get_colname(11), QStringLiteral("!"));
    EXPECT_EQ(dw->of_get_colname(0), QStringLiteral("!"));

    EXPECT_EQ(dw->of_get_ccolname(QStringLiteral("name")), QStringLiteral("姓名"));     // the tag before the header
    EXPECT_EQ(dw->of_get_ccolname(QStringLiteral("code")), QStringLiteral("代码"));     // the header text
    EXPECT_EQ(dw->of_get_ccolname(QStringLiteral("amount")), QStringLiteral("amount")); // neither
    EXPECT_EQ(dw->of_get_ccolname(qint16(2)), QStringLiteral("代码"));
    ASSERT_EQ(dw->modify(QStringLiteral("name.Tag='  '")), QString());
    EXPECT_EQ(dw->of_get_ccolname(qint16(1)), QStringLiteral("名称"));                 // a blank tag is none
}
