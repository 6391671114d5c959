// A policy granted as the clerk's mouse does it: every column of the policy
// list is editable, so the first press of a double-click opens the cell's
// editor and the second lands on it; the double-click still selects the
// row (once), "分配给所有客户" grants it, and the grants are stored.
#include "farepolicy_fixture.h"

#include "support/mouse.h"

#include <QLineEdit>

namespace {

class PolicyGrantByMouse : public testsupport::FarePolicyTest {
protected:
    // A double-click with the mouse kit on the policy's cell of `column`:
    // the press reaches whatever lies under the point, the editor included.
    void doubleClickPolicy(long policy, const QString& column)
    {
        const long row = rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(policy));
        ASSERT_GT(row, 0);
        testsupport::mouseDoubleClick(tab->dw_1->view()->viewport(), testsupport::gridCell(tab->dw_1, row, column));
        testsupport::settle();
    }
};

TEST_F(PolicyGrantByMouse, ADoubleClickOnAnEditableCellSelectsThePolicyAndTheGrantIsStored)
{
    addFilledPolicies();
    ASSERT_TRUE(openPolicies());
    tab->selectTab(1);
    testsupport::settle();
    ASSERT_FALSE(tab->cb_all->isEnabled());

    // A cell the editor does not cover yet: its first press opens it.
    doubleClickPolicy(2, QStringLiteral("zc_router"));
    const long second = rowOf(tab->dw_1, QStringLiteral("zc_xh"), rt::Value(2));
    EXPECT_TRUE(tab->dw_1->isSelected(second));
    EXPECT_EQ(tab->dw_1->getSelectedRow(second), 0) << "that row alone";
    ASSERT_TRUE(tab->cb_all->isEnabled());
    // The same cell again, its editor open under the pointer: the row's
    // selection toggles off, once.
    doubleClickPolicy(2, QStringLiteral("zc_router"));
    EXPECT_EQ(tab->dw_1->getSelectedRow(0), 0);
    EXPECT_FALSE(tab->cb_all->isEnabled());
    doubleClickPolicy(2, QStringLiteral("zc_xh"));  // another column: the number
    ASSERT_TRUE(tab->cb_all->isEnabled());
    EXPECT_EQ(tab->dw_4->rowCount(), 0);  // the policy's companies: none yet

    testsupport::mouseClick(tab->cb_all->widget());
    testsupport::settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(storedGrants(), QStringLiteral("2:C1 2:C2 2:C3"));
    EXPECT_FALSE(tab->cb_all->isEnabled());
    EXPECT_EQ(tab->dw_1->getSelectedRow(0), 0);
    EXPECT_EQ(tab->dw_4->rowCount(), 3);
}

// The double-click that selects the policy leaves the route's text as it
// was: the editor under the pointer selects no word, and a key typed next
// goes in at the caret instead of replacing the word.
TEST_F(PolicyGrantByMouse, TheDoubleClickLeavesTheCellsTextForTheNextKey)
{
    addFilledPolicies();
    ASSERT_TRUE(openPolicies());
    tab->selectTab(1);
    testsupport::settle();
    const QString route = QStringLiteral("北京-广州");
    for (const char* what : {"the first press opens the editor", "the editor already open"}) {
        SCOPED_TRACE(what);
        doubleClickPolicy(2, QStringLiteral("zc_router"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && tab->dw_1->view()->viewport()->isAncestorOf(editor)) << "the cell's editor holds the focus";
        EXPECT_EQ(editor->text(), route);
        EXPECT_EQ(editor->selectedText(), QString()) << "no word selected";
        const int caret = editor->cursorPosition();
        testsupport::keyClick(editor, 'x');
        EXPECT_EQ(editor->text(), QString(route).insert(caret, QLatin1Char('x'))) << "the key replaced the word";
        testsupport::keyClick(editor, Qt::Key_Backspace);
        EXPECT_EQ(editor->text(), route);
    }
    EXPECT_EQ(tab->dw_1->getSelectedRow(0), 0) << "two double-clicks: selected and back";
}

}  // namespace
