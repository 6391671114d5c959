// The DataWindow control's row operations: insert, add and delete under
// their permission flags, their before and after hooks, the delete question
// and the scroll to a new row.
#include "framework-ext/u_dw.h"
#include "runtime/dw/definition.h"
#include "support/sheetfixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// A single long column is enough, because keys() prints each row as its key and a whole row order
// then reads as a short string such as 1-23.
const char* const kYaml = R"(
name: d_rows_ticket
presentation: grid
table:
  select: SELECT tkt_id FROM rows_ticket
  updatetable: rows_ticket
columns:
  - { name: tkt_id, type: long, dbname: rows_ticket.tkt_id, key: yes, update: yes }
)";

// The hooks installed in setUpFixture and the tests meet in two members: every hook appends to
// calls, and the before hooks answer with whatever the member before holds at that moment. A test
// therefore sets before, runs one operation and compares calls and keys().
class DwRows : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        dw = rt::create<u_dw>();
        QString error;
        auto def = rt::dw::parseDefinition(QString::fromUtf8(kYaml), QStringLiteral("d_rows_ticket"), &error);
        ASSERT_TRUE(def) << error.toStdString();
        ASSERT_EQ(dw->setDefinition(def), 1);
        // The lambda captures this, not the reply, so a test can change the answer between cases
        // without installing the hooks again. The name is copied into it because the loop variable
        // is gone by the time the hook runs.
        for (const char* hook : {"qarn_before_insert", "qarn_before_add", "qarn_before_delete"}) {
            const QString name = QString::fromLatin1(hook);
            dw->on(name, [this, name](rt::Object*, const rt::Args&) {
                calls << name;
                return before;
            });
        }
        // The after hooks also record their first argument, the affected row, so an insert at row
        // 2 reads "qarn_after_insert 2". Comparing calls then checks the row number as well as the
        // order.
        for (const char* hook : {"qarn_after_insert", "qarn_after_add", "qarn_after_delete"}) {
            const QString name = QString::fromLatin1(hook);
            dw->on(name, [this, name](rt::Object*, const rt::Args& a) {
                calls << name + QLatin1Char(' ') + a.at(0).toString();
                return rt::Value();
            });
        }
    }
    void TearDown() override
    {
        // The fixture owns the control and destroys it before the base fixture is taken down. The
        // check skips the destroy when there is no valid control, for instance when setup stopped
        // early.
        if (rt::isValid(dw))
            rt::destroy(dw);
        SheetTest::TearDown();
    }

    // Rows 1..n holding their own number as the key, row `current` current.
    void fill(int n, long current)
    {
        dw->reset();
        // insertRow(0) appends and returns the new row's number, which setItem needs. Row i
        // therefore holds key i.
        for (int i = 1; i <= n; ++i)
            dw->setItem(dw->insertRow(0), QStringLiteral("tkt_id"), i);
        // Pass 0 to leave the current row alone, as the cases without rows must: there is no row
        // that setRow could accept.
        if (current > 0) {
            ASSERT_EQ(dw->setRow(current), 1);
        }
        // Cleared last, so that calls holds only what the test itself triggers after fill().
        calls.clear();
    }
    // The keys in row order ("-" for a new, empty row).
    QString keys() const
    {
        // Keys are joined without a separator, so the result is unambiguous only while the keys
        // have one digit.
        QString out;
        for (long r = 1; r <= dw->rowCount(); ++r) {
            const rt::Value v = dw->getItem(r, QStringLiteral("tkt_id"));
            out += v.isNull() ? QStringLiteral("-") : v.toString();
        }
        return out;
    }

    u_dw* dw = nullptr;
    QStringList calls;
    // 1 is the reply that lets an operation go on, so a test that never sets before gets hooks
    // that agree.
    rt::Value before = rt::Value(1);
};

TEST_F(DwRows, WithoutPermissionNothingHappens)
{
    fill(2, 1);
    dw->qarn_insert();
    dw->qarn_add();
    dw->qarn_delete();
    EXPECT_EQ(keys(), QStringLiteral("12"));
    // Not even the before hooks run: the permission is checked ahead of them.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(messages().empty());
}

TEST_F(DwRows, InsertAndAdd)
{
    // This one permission covers both qarn_insert and qarn_add; the add cases below run under it
    // too.
    dw->of_set_allowinsert(true);
    struct Case {
        bool add;
        int rows;
        long current;
        rt::Value before;
        QString keys;
        QStringList calls;
    };
    // With three rows and row 2 current, insert puts the new row at 2 and pushes keys 2 and 3
    // down, giving 1-23, while add appends it as row 4. Insert into an empty control gives row 1.
    // Only the reply 1 goes on; 0, 2 and null each end the operation after the before hook, so the
    // rows stay 123.
    const Case cases[] = {
        {false, 3, 2, 1, QStringLiteral("1-23"), {"qarn_before_insert", "qarn_after_insert 2"}},
        {false, 0, 0, 1, QStringLiteral("-"), {"qarn_before_insert", "qarn_after_insert 1"}},
        {true, 3, 2, 1, QStringLiteral("123-"), {"qarn_before_add", "qarn_after_add 4"}},
        {false, 3, 2, 0, QStringLiteral("123"), {"qarn_before_insert"}},
        {false, 3, 2, 2, QStringLiteral("123"), {"qarn_before_insert"}},
        {true, 3, 2, 2, QStringLiteral("123"), {"qarn_before_add"}},
        {true, 3, 2, rt::Value(), QStringLiteral("123"), {"qarn_before_add"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString() + (c.add ? " add" : " insert"));
        fill(c.rows, c.current);
        before = c.before;
        c.add ? dw->qarn_add() : dw->qarn_insert();
        EXPECT_EQ(keys(), c.keys);
        EXPECT_EQ(calls, c.calls);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(DwRows, ANewRowIsScrolledToOnlyWhenAsked)
{
    dw->of_set_allowinsert(true);
    QList<qint32> focus;
    bool returned = false;
    dw->on(QStringLiteral("rowfocuschanged"), [&](rt::Object*, const rt::Args& a) {
        // Events that arrive while qarn_add is still running are ignored, so focus shows only what
        // was delivered after it returned.
        if (returned)
            focus << a.at(0).toLong();
        return rt::Value();
    });
    for (bool scroll : {false, true}) {
        SCOPED_TRACE(scroll);
        fill(3, 2);
        focus.clear();
        returned = false;
        dw->of_set_insertscrollto(scroll);
        dw->qarn_add();
        returned = true;
        // The focus event is posted, not sent, so the queue has to be emptied before focus can be
        // checked.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Row 4 is the appended one. Without scrolling, row 2 from fill() stays current.
        EXPECT_EQ(dw->getRow(), scroll ? 4 : 2);
        EXPECT_EQ(focus, scroll ? QList<qint32>{4} : QList<qint32>{});  // posted, so after the call
        EXPECT_EQ(calls.last(), QStringLiteral("qarn_after_add 4"));
    }
}

TEST_F(DwRows, NoAfterHookWhenTheRowIsRefused)
{
    u_dw* bare = rt::create<u_dw>();  // no DataWindow object: no row can be inserted
    bare->of_set_allowinsert(true);
    int after = 0;
    bare->on(QStringLiteral("qarn_after_add"), [&](rt::Object*, const rt::Args&) {
        ++after;
        return rt::Value();
    });
    bare->qarn_add();
    EXPECT_EQ(after, 0);
    // The fixture destroys only dw, so this second control has to be destroyed here.
    rt::destroy(bare);
}

TEST_F(DwRows, DeleteAsksUnlessTheHookSaysNotTo)
{
    dw->of_set_allowdelete(true);
    struct Case {
        rt::Value before;
        qint16 answer;  // 0: no question expected
        QString keys;
        QStringList calls;
    };
    // The reply 1 asks first: answer 2 keeps the row, answer 1 deletes row 2 and leaves 13. The
    // reply 2 deletes without asking, unlike for insert and add, where it refuses. With 0, 3 or
    // null the delete stops and no question is shown.
    const Case cases[] = {
        {1, 2, QStringLiteral("123"), {"qarn_before_delete"}},
        {1, 1, QStringLiteral("13"), {"qarn_before_delete", "qarn_after_delete 2"}},
        {2, 0, QStringLiteral("13"), {"qarn_before_delete", "qarn_after_delete 2"}},
        {0, 0, QStringLiteral("123"), {"qarn_before_delete"}},
        {3, 0, QStringLiteral("123"), {"qarn_before_delete"}},
        {rt::Value(), 0, QStringLiteral("123"), {"qarn_before_delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toString().toStdString() + " " + std::to_string(c.answer));
        // Refilled for each case, since some of them delete row 2.
        fill(3, 2);
        clearMessages();
        before = c.before;
        if (c.answer)
            answerWith({c.answer});
        dw->qarn_delete();
        EXPECT_EQ(keys(), c.keys);
        EXPECT_EQ(calls, c.calls);
        // An ASSERT, because messages()[0] below may be read only if a box was shown.
        ASSERT_EQ(messages().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            const testsupport::ShownMessage& box = messages()[0];
            EXPECT_EQ(box.title, QStringLiteral("提示信息"));
            EXPECT_EQ(box.text, QStringLiteral("是否删除当前行？"));
            EXPECT_EQ(box.icon, rt::Icon::Question);
            EXPECT_EQ(box.buttons, rt::Button::YesNo);
            // The second button is No, so confirming the box without choosing keeps the row.
            EXPECT_EQ(box.defaultButton, 2);
        }
    }

    // Without a current row: no question, no after hook.
    fill(0, 0);
    clearMessages();
    dw->qarn_delete();
    EXPECT_EQ(calls, QStringList{QStringLiteral("qarn_before_delete")});
    EXPECT_TRUE(messages().empty());
}

}  // namespace
