// Edit masks in the DataWindow control, on real widgets with real keys and
// clicks: a masked cell takes what is typed from its first place however it
// is entered (Tab, a click, SetColumn, SetFocus), over a blank cell or one
// holding a value; Backspace and Delete keep the literals; a blank mask is
// null; an impossible date goes the item-error way; a cell shows a text
// through its mask with every character it holds, on screen and printed.
#include "runtime/dw/literal.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_paint.h"
#include "support/mouse.h"
#include "support/pdftext.h"
#include "support/shown.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// A shown, active DataWindow on d_ui_masks: row 1 blank, row 2 with a value
// in every column.
struct MaskGrid {
    DataWindow* dw = nullptr;

    MaskGrid()
    {
        dw = rt::create<DataWindow>();
        dw->setSize(4200, 800);
        EXPECT_EQ(dw->setDataObject(QStringLiteral("d_ui_masks")), 1);
        EXPECT_EQ(dw->importString(QStringLiteral("1\n"
                                                  "2\t1999-01-02\t1999-01-02 03:04\t1999-01-02 03:04\t"
                                                  "1999-01-02 03:04:05\t9990000001\t7\t9\t1000.5\t2.25\n")),
                  2);
        dw->resetUpdate();
        QWidget* w = dw->widget();
        testsupport::showActive(w);
        dw->setFocus();
        QApplication::processEvents();
    }
    ~MaskGrid() { rt::destroy(dw); }

    QWidget* focus() const { return QApplication::focusWidget(); }
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(focus()); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { testsupport::keyClick(focus(), k, m); }
    void click(long row, const QString& column)
    {
        DwPainter* p = dw->painter();
        p->sync();
        testsupport::mouseClick(dw->view()->viewport(), dw->viewportPoint(row, p->item(column)->rect.center()));
    }
    // What the cell shows, drawn or printed.
    QString shown(long row, const QString& column) const
    {
        DwPainter* p = dw->painter();
        p->sync();
        const DwItem* item = p->item(column);
        EXPECT_TRUE(item) << qPrintable(column);
        return item ? p->displayText(*item, row) : QString();
    }
    // The column before `column` in the tab order.
    QString previous(const QString& column) const
    {
        const auto& tabs = dw->painter()->tabColumns();
        const auto it = std::find(tabs.begin(), tabs.end(), dw->dataStore()->columnIndex(column));
        return it == tabs.begin() || it == tabs.end() ? QString() : dw->dataStore()->columnName(*(it - 1));
    }
};

enum class Entry { Tab, Click, SetColumn, SetFocus };

const char* entryName(Entry e)
{
    switch (e) {
    case Entry::Tab: return "Tab";
    case Entry::Click: return "click";
    case Entry::SetColumn: return "SetColumn";
    case Entry::SetFocus: return "SetFocus";
    }
    return "";
}

// Makes the cell current the way `how` says, from another cell.
void enter(MaskGrid& g, Entry how, long row, const QString& column)
{
    switch (how) {
    case Entry::Tab:
        ASSERT_EQ(g.dw->setRow(row), 1);
        ASSERT_EQ(g.dw->setColumn(g.previous(column)), 1);
        g.key(Qt::Key_Tab);
        break;
    case Entry::Click:
        ASSERT_EQ(g.dw->setRow(row == 1 ? 2 : 1), 1);
        ASSERT_EQ(g.dw->setColumn(QStringLiteral("id")), 1);
        g.click(row, column);
        break;
    case Entry::SetColumn:
        ASSERT_EQ(g.dw->setRow(row), 1);
        ASSERT_EQ(g.dw->setColumn(QStringLiteral("id")), 1);
        ASSERT_EQ(g.dw->setColumn(column), 1);
        break;
    case Entry::SetFocus:
        // Row and column set while the control has no focus; SetFocus enters.
        g.focus()->clearFocus();
        ASSERT_FALSE(g.dw->hasFocus());
        ASSERT_EQ(g.dw->setRow(row), 1);
        ASSERT_EQ(g.dw->setColumn(column), 1);
        g.dw->setFocus();
        break;
    }
    ASSERT_EQ(g.dw->getRow(), row);
    ASSERT_EQ(g.dw->getColumnName(), column);
    ASSERT_NE(g.editor(), nullptr);
}

}  // namespace

TEST(DataWindowMasks, TypingAfterEnteringFillsTheMaskFromItsFirstPlace)
{
    struct Case {
        const char* column;
        const char* typed;
        const char* value;   // the cell's value after the typing is accepted
    } cases[] = {
        {"issued", "2004-05-06", "2004-05-06"},
        {"dep_at", "2004-05-06 11:22", "2004-05-06 11:22:00"},
        {"arr_at", "200405061122", "2004-05-06 11:22:00"},   // digits only: the literals are passed over
        {"paid_at", "2004/05/06 11:22:33", "2004-05-06 11:22:33"},
        {"ticket_no", "7811234567", "7811234567"},
        {"points", "123456", "123456"},
        {"bags", "42", "42"},
        {"fare", "123456.78", "123456.78"},
        {"tax", "1234.567", "1234.567"},
    };
    for (Entry how : {Entry::Tab, Entry::Click, Entry::SetColumn, Entry::SetFocus}) {
        MaskGrid g;
        for (long row : {1L, 2L}) {
            for (const Case& c : cases) {
                const QString column = QString::fromUtf8(c.column);
                SCOPED_TRACE(QStringLiteral("%1 into %2 of row %3").arg(entryName(how), column).arg(row).toStdString());
                enter(g, how, row, column);
                if (HasFatalFailure())
                    return;
                testsupport::keyClicks(QString::fromUtf8(c.typed));
                EXPECT_EQ(g.dw->acceptText(), 1);
                const Value v = g.dw->getItem(row, column);
                EXPECT_FALSE(v.isNull());
                EXPECT_EQ(v.toString().toStdString(), c.value);
            }
        }
    }
}

// Backspace over a literal skips it; typing goes on past the literals; Delete
// of the whole text blanks the places and keeps the literals, and a mask
// left blank is a null value, not its literals.
TEST(DataWindowMasks, BackspaceAndDeleteKeepTheLiteralsAndBlankIsNull)
{
    MaskGrid g;
    enter(g, Entry::Tab, 1, QStringLiteral("issued"));
    testsupport::keyClicks(QStringLiteral("20040506"));
    for (int i = 0; i < 3; ++i)
        g.key(Qt::Key_Backspace);
    EXPECT_EQ(g.editor()->displayText(), QStringLiteral("2004-0 -  "));
    testsupport::keyClicks(QStringLiteral("7-08"));
    EXPECT_EQ(g.dw->getText(), QStringLiteral("2004-07-08"));
    EXPECT_EQ(g.dw->acceptText(), 1);
    EXPECT_EQ(g.dw->getItem(1, QStringLiteral("issued")).toString(), QStringLiteral("2004-07-08"));

    // Every kind of mask emptied in a row with values: null, the string column too.
    for (const char* name : {"dep_at", "paid_at", "ticket_no", "fare"}) {
        const QString column = QString::fromUtf8(name);
        SCOPED_TRACE(name);
        enter(g, Entry::SetColumn, 2, column);
        g.key(Qt::Key_A, Qt::ControlModifier);
        g.key(Qt::Key_Delete);
        const QString shown = g.editor()->displayText();
        if (column == QLatin1String("paid_at")) {
            EXPECT_EQ(shown, QStringLiteral("    /  /     :  :  "));
        }
        EXPECT_EQ(g.dw->getText(), QString());
        EXPECT_EQ(g.dw->acceptText(), 1);
        EXPECT_TRUE(g.dw->getItem(2, column).isNull());
    }

    // Entering a blank cell and leaving it without typing changes nothing.
    enter(g, Entry::Tab, 1, QStringLiteral("dep_at"));
    g.key(Qt::Key_Tab);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("arr_at"));
    EXPECT_TRUE(g.dw->getItem(1, QStringLiteral("dep_at")).isNull());
    EXPECT_EQ(g.dw->dataStore()->getItemStatus(1, QStringLiteral("dep_at")), rt::dw::RowStatus::NotModified);
}

// A date that does not exist is refused through itemerror with the text as
// typed; the cell keeps its value and the editor keeps the focus with the
// text selected for typing over.
TEST(DataWindowMasks, ImpossibleDateGoesToItemError)
{
    for (const char* column : {"issued", "dep_at"}) {
        SCOPED_TRACE(column);
        MaskGrid g;
        QStringList errors;
        g.dw->on("itemerror", [&](rt::Object*, const rt::Args& a) {
            errors << a[2].toString();
            return Value(1);   // refused without a message
        });
        enter(g, Entry::Tab, 2, QString::fromUtf8(column));
        testsupport::keyClicks(QStringLiteral("200402301122"));
        g.key(Qt::Key_Tab);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("2004-02-30")));
        EXPECT_EQ(g.dw->getColumnName(), QString::fromUtf8(column));
        EXPECT_EQ(g.dw->getItem(2, QString::fromUtf8(column)).toString().left(10), QStringLiteral("1999-01-02"));
        ASSERT_NE(g.editor(), nullptr);
        EXPECT_EQ(g.editor()->selectedText(), g.editor()->displayText());
    }
}

// A text through a string mask shows every character it holds: each place
// takes the next character as it is (a digit place a zero too), '!' and '^'
// in capitals and small letters, the literals between, characters past the
// last place after them. Numbers, dates and times keep their formatting.
TEST(DataWindowMasks, ACellShowsATextThroughItsMaskWithEveryCharacter)
{
    MaskGrid g;
    const struct {
        const char* mask;
        const char* text;
        const char* shown;
    } texts[] = {
        {"##########", "0000000001", "0000000001"},
        {"##########", "00000001", "00000001"},
        {"######", "010020", "010020"},
        {"######", "000000", "000000"},
        {"######", "0100", "0100"},
        {"###-####", "0105551", "010-5551"},
        {"###-####", "010", "010-"},
        {"!!-##", "ab01", "AB-01"},
        {"^^##", "AB01", "ab01"},
        {"aaxx", "0a-+", "0a-+"},
        {"####", "0100200", "0100200"},  // past the last place: shown, not cut
        {"######", "邮编01", "邮编01"},  // a digit place shows any character stored
        {"######", " 01", " 01"},
        {"######", "", ""},
    };
    const QString column = QStringLiteral("ticket_no");
    for (const auto& c : texts) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.text);
        ASSERT_EQ(
            g.dw->modify(
                QStringLiteral("ticket_no.editmask.mask=%1").arg(rt::dw::quotedLiteral(QString::fromUtf8(c.mask)))),
            QString());
        ASSERT_EQ(g.dw->setItem(2, column, QString::fromUtf8(c.text)), 1);
        EXPECT_EQ(g.shown(2, column).toStdString(), c.shown);
    }
    g.dw->setItem(2, column, Value::null(rt::Type::String));
    EXPECT_EQ(g.shown(2, column).toStdString(), "");

    const struct {
        const char* column;
        const char* shown;
    } others[] = {
        {"issued", "1999-01-02"},
        {"dep_at", "1999-01-02 03:04"},
        {"paid_at", "1999/01/02 03:04:05"},
        {"points", "7"},
        {"bags", "9"},
        {"fare", "1,000.50"},
        {"tax", "2.250"},
    };
    for (const auto& c : others)
        EXPECT_EQ(g.shown(2, QString::fromUtf8(c.column)).toStdString(), c.shown) << c.column;
}

// A number typed with leading zeros into the ticket number and left with
// Tab reads whole in its cell, and prints whole.
TEST(DataWindowMasks, LeadingZerosTypedReadWholeOnceLeftAndPrinted)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    MaskGrid g;
    const QString column = QStringLiteral("ticket_no");
    enter(g, Entry::Tab, 1, column);
    if (HasFatalFailure())
        return;
    testsupport::keyClicks(QStringLiteral("00000001"));
    g.key(Qt::Key_Tab);
    EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("points"));
    EXPECT_EQ(g.dw->getItem(1, column).toString().toStdString(), "00000001");
    EXPECT_EQ(g.shown(1, column).toStdString(), "00000001");

    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString pdf = dir.filePath(QStringLiteral("masks.pdf"));
    ASSERT_EQ(g.dw->modify(QStringLiteral("DataWindow.Print.FileName=%1").arg(rt::dw::quotedLiteral(pdf))), QString());
    ASSERT_EQ(g.dw->print(), 1);
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("00000001"))) << text.toStdString();
}
