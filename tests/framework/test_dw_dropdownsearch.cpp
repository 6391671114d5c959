// Type-ahead in drop-down columns, on real widgets with real keys: typing
// completes from the child's rows (dddw) or the code table (ddlb) with the
// tail selected, letter case ignored; Backspace and an emptied text are
// deletions that complete nothing; quotes in the typed text are searched
// as typed; other columns are left alone.
#include "framework-ext/n_cst_dwsvr_dropdownsearch.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/u_dw.h"
#include "runtime/ui/windows.h"
#include "support/fieldkeys.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

class DwDropDownSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A value refused when the focus moves on is answered, not shown.
        qarn_set_messagebox_hook([](n_msgattributes& a) { a.ii_buttonclicked = 1; });
        w = rt::create<Window>();
        w->setSize(2000, 1000);
        dw = w->createControl<u_dw>(QStringLiteral("dw_1"));
        dw->setSize(1800, 800);
        ASSERT_EQ(dw->setDataObject(QStringLiteral("d_fw_ddsearch")), 1);
        // city and via share the child's object, each with rows of its own.
        for (const char* column : {"city", "via"})
            dw->getChild(QString::fromUtf8(column))
                ->importString(QStringLiteral("O'Hare\t\nBeijing\t\nberlin\t\nBonn\t\nQ\"x\t\n"));
        ASSERT_EQ(dw->insertRow(0), 1);
        ASSERT_EQ(open(w), 1);
        ASSERT_TRUE(testsupport::makeActive(w->widget()->window()));
        dw->setFocus();
        dw->of_set_dropdownsearchsvr(true);
        ASSERT_TRUE(dw->of_is_dropdownsearchsvr());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (rt::isValid(w))
            close(w);
        qarn_set_messagebox_hook({});
    }

    void startAt(const char* column)
    {
        ASSERT_EQ(dw->setColumn(QString::fromUtf8(column)), 1);
        ASSERT_TRUE(testsupport::gridFocus(dw));
    }
    // Letters as keys; other characters as the input method commits them.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                testsupport::keyClicks(QString(c));
            } else {
                testsupport::commitText(dw->widget(), QString(c));
            }
        }
    }
    void key(Qt::Key k) { testsupport::keyClick(k); }
    // The edit text with its selection in brackets: "Be[ijing]".
    QString shown() const
    {
        const QString text = dw->getText();
        const QString sel = dw->selectedText();
        if (sel.isEmpty())
            return text;
        const int at = text.indexOf(sel);
        return text.left(at) + QLatin1Char('[') + sel + QLatin1Char(']') + text.mid(at + sel.size());
    }

    Window* w = nullptr;
    u_dw* dw = nullptr;
};

TEST_F(DwDropDownSearch, TypingCompletesFromTheListInEitherCase)
{
    struct Case {
        const char* column;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"city", "b", "B[eijing]"},       // the first row that begins so, in its own case
        {"city", "BER", "ber[lin]"},
        {"city", "beijing", "Beijing"},   // a whole entry: the caret after it, nothing selected
        {"city", "bx", "Bx"},             // no entry past "B": left as it stands
        {"city", "o'", "O'[Hare]"},       // quotes are searched as typed
        {"city", "q\"", "Q\"[x]"},
        {"remark", "be", "be"},           // not a drop-down column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        startAt(c.column);
        dw->selectAll();
        key(Qt::Key_Delete);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(shown(), QString::fromUtf8(c.shown));
    }
    // The search follows the typing also where it completes nothing.
    EXPECT_EQ(dw->inv_dropdownsearch->is_colname, QStringLiteral("remark"));
    EXPECT_EQ(dw->inv_dropdownsearch->is_textprev, QStringLiteral("be"));
}

// The list's editor keeps the completed tail selected as the dddw's does:
// the next key overwrites it and narrows the search ("ECO", "经济").
TEST_F(DwDropDownSearch, TypingCompletesFromTheCodeTable)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"z", "z"}, {"b", "B[usiness]"}, {"ECO", "Eco[nomy]"}, {"经", "经[济舱]"}, {"经济", "经济[舱]"}};
    startAt("cabin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dw->selectAll();
        key(Qt::Key_Delete);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(shown(), QString::fromUtf8(c.shown));
    }
}

TEST_F(DwDropDownSearch, BackspaceAndAnEmptiedTextCompleteNothing)
{
    startAt("city");
    type(QStringLiteral("bo"));
    ASSERT_EQ(shown(), QStringLiteral("Bo[nn]"));
    // The service sets the text only; the value comes with the accept.
    EXPECT_TRUE(dw->getItemString(1, QStringLiteral("city")).isEmpty());
    // The first Backspace takes the completed tail: nothing completes.
    key(Qt::Key_Backspace);
    EXPECT_EQ(shown(), QStringLiteral("Bo"));
    EXPECT_EQ(dw->inv_dropdownsearch->is_textprev, QString());
    // The next one is searched again.
    key(Qt::Key_Backspace);
    EXPECT_EQ(shown(), QStringLiteral("B[eijing]"));

    // Emptying the text is a deletion, never the pick of the first entry:
    // in another column than the last searched one, and in that one.
    startAt("via");
    type(QStringLiteral("be"));
    ASSERT_EQ(shown(), QStringLiteral("Be[ijing]"));
    startAt("city");
    for (const char* when : {"after another column", "after this column"}) {
        SCOPED_TRACE(when);
        testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);   // all of it, as the clerk selects it
        key(Qt::Key_Backspace);
        EXPECT_EQ(shown(), QString());
        EXPECT_EQ(dw->inv_dropdownsearch->is_textprev, QString());
        type(QStringLiteral("bonn"));
        EXPECT_EQ(shown(), QStringLiteral("Bonn"));
    }
}

}  // namespace
