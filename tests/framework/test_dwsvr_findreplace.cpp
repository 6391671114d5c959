// The service dialog's find/replace page on real widgets: which button the
// typed texts enable, the column check of the three buttons (a column typed
// that begins no caption counts as none), and the option boxes.
#include "dwsvr_fixture.h"
#include "support/mouse.h"
#include "support/uidriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

using testsupport::click;
using testsupport::focus;

// Clicks into the edit, replaces its text by typing and ends with `end`
// (Enter or Tab), which raises modified when the text changed.
void retype(QWidget* edit, const QString& text, Qt::Key end)
{
    testsupport::mouseClick(edit);
    testsupport::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClick(focus(), Qt::Key_Backspace);
    testsupport::keyClicks(text);
    testsupport::keyClick(focus(), end);
}

class DwSvrFindReplace : public dwsvrtest::DwSvrTest {
protected:
    void setUpFixture() override
    {
        DwSvrTest::setUpFixture();
        dw->of_set_findreplacesvr(true);
    }
};

}  // namespace

TEST_F(DwSvrFindReplace, TheFindAndSearchTextsEnableTheirButtons)
{
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* tab = d->tab_dwsvr;
        ASSERT_EQ(selectedPage(tab), QStringLiteral("tabpage_findreplace"));
        for (u_cb* b : {tab->cb_findnext, tab->cb_replace, tab->cb_replaceall})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

        struct Step {
            const char* text;
            Qt::Key end;
            bool enabled;
        };
        const Step steps[] = {
            {"  ", Qt::Key_Return, false},   // blanks only
            {" PEK ", Qt::Key_Return, true},
            {"", Qt::Key_Tab, false},        // cleared, the field left
            {"广州", Qt::Key_Tab, true},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.text);
            const bool replaceBefore = tab->cb_replace->isEnabled();
            retype(tab->sle_find->widget(), QString::fromUtf8(s.text), s.end);
            EXPECT_EQ(tab->cb_findnext->isEnabled(), s.enabled);
            EXPECT_EQ(tab->cb_replace->isEnabled(), replaceBefore) << "the find text leaves the replace buttons";
            retype(tab->sle_search->widget(), QString::fromUtf8(s.text), s.end);
            EXPECT_EQ(tab->cb_replace->isEnabled(), s.enabled);
            EXPECT_EQ(tab->cb_replaceall->isEnabled(), s.enabled);
        }

        // The replacement text enables nothing.
        retype(tab->sle_search->widget(), QString(), Qt::Key_Tab);
        retype(tab->sle_find->widget(), QString(), Qt::Key_Tab);
        retype(tab->sle_replace->widget(), QStringLiteral("SHA"), Qt::Key_Return);
        for (u_cb* b : {tab->cb_findnext, tab->cb_replace, tab->cb_replaceall})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    });
    EXPECT_TRUE(messages().empty());
}

TEST_F(DwSvrFindReplace, EachButtonChecksThatAColumnIsChosen)
{
    open([&](w_dwsvr* d) {
        u_tab_dwsvr* tab = d->tab_dwsvr;
        EXPECT_EQ(tab->ddlb_findreplace_col->totalItems(), 3);
        retype(tab->sle_find->widget(), QStringLiteral("PEK"), Qt::Key_Return);
        retype(tab->sle_search->widget(), QStringLiteral("PEK"), Qt::Key_Return);
        const auto clickAll = [&] {
            clearMessages();
            for (u_cb* b : {tab->cb_findnext, tab->cb_replace, tab->cb_replaceall})
                click(b);
        };
        QWidget* columns = tab->ddlb_findreplace_col->widget();

        struct Case {
            const char* typed;   // into the column list, then Tab
            int messages;        // "请先选择操作列！" boxes from the three clicks
        };
        const Case cases[] = {
            {nullptr, 3},   // nothing chosen yet
            {"三", 0},      // completes to 三字码
            {"x", 3},       // begins no caption
            {"城市", 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed ? c.typed : "(none)");
            if (c.typed)
                retype(columns, QString::fromUtf8(c.typed), Qt::Key_Tab);
            clickAll();
            ASSERT_EQ(int(messages().size()), c.messages);
            for (const testsupport::ShownMessage& m : messages()) {
                EXPECT_EQ(m.title, QStringLiteral("提示信息"));
                EXPECT_EQ(m.text, QStringLiteral("请先选择操作列！"));
            }
        }
        // The buttons change nothing else.
        EXPECT_EQ(tab->dw_findreplace->rowCount(), 3);
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("code")), QStringLiteral("PEK"));
        EXPECT_EQ(dw->modifiedCount(), 0);
    });
}

TEST_F(DwSvrFindReplace, SelectedRowsEnableTheirOptionAndMatchCaseNeverShows)
{
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        dw->selectRow(0, false);
        if (selected)
            dw->selectRow(2, true);
        open([&](w_dwsvr* d) {
            u_tab_dwsvr* tab = d->tab_dwsvr;
            EXPECT_EQ(tab->cbx_selectedonly->isEnabled(), selected);
            EXPECT_FALSE(tab->cbx_selectedonly->isChecked());
            EXPECT_TRUE(tab->cbx_btoe->isChecked());
            EXPECT_FALSE(tab->cbx_backwards->isChecked());
            EXPECT_FALSE(tab->cbx_matchcase->widget()->isVisible());
        });
    }
}
