// What a clerk types fits where it goes: a text cell takes no more
// characters than its column holds (the width of its type, counted in
// characters whatever their bytes, or the edit limit in GBK bytes), typed or
// pasted; a paste keeps what fits and the clerk is told the rest was cut; a
// tab or line break pasted into a line reads as a blank, other control
// characters are dropped, a multi-line note keeps its line breaks and counts
// each as the two characters it is stored as; the X11 selection brought by
// the middle button is taken alike; a refused paste is quoted by its
// readable head; and a cell upper-cases what goes in as a plain edit does,
// the letters a-z only.
#include "runtime/ui/datawindow.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/messagebox.h"
#include "runtime/ui/window.h"
#include "runtime/ui/windows.h"
#include "support/fieldkeys.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

// A shown, active DataWindow on d_ui_texts (or another object) with one
// empty row; message boxes recorded ("title|text") and answered 1, with the
// editor's text as each showed.
struct TextGrid {
    // How paste() brings the clipboard in: Ctrl+V to the editor (which the
    // control takes as its paste()), or the control's paste() called, as a
    // menu's Paste does.
    enum class Way { Keys, Call };

    DataWindow* dw = nullptr;
    Way way = Way::Keys;
    QStringList boxes;
    QStringList shownAtBox;

    explicit TextGrid(const char* object = "d_ui_texts", Way pasting = Way::Keys) : way(pasting)
    {
        setMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes << r.title + QLatin1Char('|') + r.text;
            shownAtBox << (calling_ ? QStringLiteral("(a box before paste() returned)") : dw->getText());
            return 1;
        });
        dw = rt::create<DataWindow>();
        dw->setSize(2000, 1200);
        EXPECT_EQ(dw->setDataObject(QString::fromLatin1(object)), 1);
        dw->insertRow(0);
        testsupport::showActive(dw->widget());
        dw->setFocus();
    }
    ~TextGrid()
    {
        rt::destroy(dw);
        setMessageBoxHook({});
    }
    // The cell's editor holding the focus, or null (the test failed).
    QWidget* cell(const char* column)
    {
        if (dw->setColumn(QString::fromLatin1(column)) != 1) {
            ADD_FAILURE() << "no column " << column;
            return nullptr;
        }
        return testsupport::gridFocus(dw);
    }
    // The text pasted the grid's way, and what that brings once it is in.
    void paste(QWidget* editor, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        if (way == Way::Call) {
            calling_ = true;
            dw->paste();
            calling_ = false;
        } else {
            testsupport::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
    }
    QString stored(const char* column) const { return dw->getItemString(1, QString::fromLatin1(column)); }

private:
    bool calling_ = false;
};

const char* wayName(TextGrid::Way way) { return way == TextGrid::Way::Keys ? "Ctrl+V" : "DataWindow::paste()"; }

QString letters(int n, char c = 'A') { return QString(n, QLatin1Char(c)); }

// Typed key by key, the 31st letter and the 31st Chinese character do not
// go in; what went in is stored once the cell is left.
TEST(DataWindowTexts, ALineTakesNoMoreCharactersThanItsColumnHolds)
{
    const struct {
        const char* what;
        QString typed;
        QString kept;
    } cases[] = {
        {"31 letters", letters(31, 'a'), letters(30)},
        {"31 Chinese characters", QString(31, QChar(0x674E)), QString(30, QChar(0x674E))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextGrid g;
        auto* e = qobject_cast<QLineEdit*>(g.cell("pass"));
        ASSERT_TRUE(e);
        testsupport::keyClicks(c.typed);
        EXPECT_EQ(e->text(), c.kept);
        testsupport::keyClick(e, Qt::Key_Tab);
        EXPECT_EQ(g.stored("pass"), c.kept);
        EXPECT_TRUE(g.boxes.isEmpty()) << g.boxes.join(QLatin1Char('\n')).toStdString();
    }
}

// Pasted into a line: a tab, a line break and CR LF each become one blank,
// other control characters (a NUL, DEL) are dropped, and the caret stays
// after what went in; a paste that fits says nothing. A paste past the width
// keeps the characters that fit, Chinese ones counted one each, also over a
// selection, and the clerk is told the rest was cut once what was kept is in
// the cell, by Ctrl+V or by the control's paste() alike (the box comes after
// paste() returned).
TEST(DataWindowTexts, APasteIntoALineKeepsWhatFitsWithBlanksForTabsAndLineBreaks)
{
    const QString cut = QStringLiteral("提示|粘贴的内容太长，数据项“乘客”最多30个字符，超出的部分已截去！");
    for (const TextGrid::Way way : {TextGrid::Way::Keys, TextGrid::Way::Call}) {
        SCOPED_TRACE(wayName(way));
        TextGrid g("d_ui_texts", way);
        auto* e = qobject_cast<QLineEdit*>(g.cell("pass"));
        ASSERT_TRUE(e);
        testsupport::keyClicks(e, QStringLiteral("li"));
        g.paste(e, QStringLiteral("\tzhang") + QChar(0) + QStringLiteral("san\r\nwu\rliu\n\x7F"));
        EXPECT_EQ(e->text(), QStringLiteral("LI ZHANGSAN WU LIU "));
        EXPECT_EQ(e->cursorPosition(), 19);
        EXPECT_TRUE(g.boxes.isEmpty()) << g.boxes.join(QLatin1Char('\n')).toStdString();
        g.paste(e, letters(12, 'b'));
        const QString kept = QStringLiteral("LI ZHANGSAN WU LIU ") + letters(11, 'B');
        EXPECT_EQ(e->text(), kept);
        EXPECT_EQ(g.boxes, QStringList{cut});
        EXPECT_EQ(g.shownAtBox, QStringList{kept}) << "the box shows once what was kept is in";
        testsupport::keyClick(e, Qt::Key_Tab);
        EXPECT_EQ(g.stored("pass"), kept);

        g.boxes.clear();
        g.shownAtBox.clear();
        e = qobject_cast<QLineEdit*>(g.cell("pass"));
        ASSERT_TRUE(e);
        e->setSelection(2, 17);  // " ZHANGSAN WU LIU "
        g.paste(e, QString(40, QChar(0x674E)));
        EXPECT_EQ(e->text(), QStringLiteral("LI") + QString(17, QChar(0x674E)) + letters(11, 'B'));
        EXPECT_EQ(g.boxes, QStringList{cut});
        EXPECT_EQ(g.shownAtBox, QStringList{e->text()});
    }
}

// A note of several lines keeps the line breaks and tabs of a paste, CR LF
// and a lone CR each one break, stored as CR LF, two of its eight
// characters; other control characters are dropped. A break that no longer
// fits whole is cut with what follows it. By Ctrl+V or the control's
// paste() alike, the clerk is told of a cut once what was kept is in.
TEST(DataWindowTexts, ANoteKeepsThePastedLineBreaksAndCountsThemAsStored)
{
    const QString cut = QStringLiteral("提示|粘贴的内容太长，数据项“备注”最多8个字符，超出的部分已截去！");
    for (const TextGrid::Way way : {TextGrid::Way::Keys, TextGrid::Way::Call}) {
        SCOPED_TRACE(wayName(way));
        TextGrid g("d_ui_texts", way);
        auto* e = qobject_cast<QPlainTextEdit*>(g.cell("note"));
        ASSERT_TRUE(e);
        g.paste(e, QStringLiteral("A\r\nB\rC") + QChar(1));
        EXPECT_EQ(e->toPlainText(), QStringLiteral("A\nB\nC"));
        EXPECT_TRUE(g.boxes.isEmpty()) << g.boxes.join(QLatin1Char('\n')).toStdString();
        g.paste(e, QStringLiteral("\nD"));
        EXPECT_EQ(e->toPlainText(), QStringLiteral("A\nB\nC")) << "a break is two of the one character left";
        EXPECT_EQ(g.boxes, QStringList{cut});
        g.paste(e, QStringLiteral("\tD"));
        EXPECT_EQ(e->toPlainText(), QStringLiteral("A\nB\nC\t"));
        EXPECT_EQ(g.boxes, QStringList({cut, cut}));
        EXPECT_EQ(g.shownAtBox, QStringList({QStringLiteral("A\r\nB\r\nC"), QStringLiteral("A\r\nB\r\nC\t")}))
            << "each box shows once what was kept is in";
        testsupport::keyClicks(e, QStringLiteral("F"));
        EXPECT_EQ(e->toPlainText(), QStringLiteral("A\nB\nC\t"));
        ASSERT_EQ(g.dw->acceptText(), 1);
        EXPECT_EQ(g.stored("note"), QStringLiteral("A\r\nB\r\nC\t"));
    }
}

// A tall cell edits in several lines: a paste keeps its line breaks and
// stops at the edit limit in GBK bytes (a Chinese character two, a break
// two), which the message names as such.
TEST(DataWindowTexts, ATallCellStopsAPasteAtItsLimitInBytes)
{
    TextGrid g("d_ui_notes");
    auto* e = qobject_cast<QPlainTextEdit*>(g.cell("body"));
    ASSERT_TRUE(e) << "the tall cell edits in several lines";
    g.paste(e, QStringLiteral("ab\r\n张三李四"));
    EXPECT_EQ(e->toPlainText(), QStringLiteral("AB\n张三李"));
    EXPECT_EQ(g.boxes, QStringList{QStringLiteral(
                           "提示|粘贴的内容太长，数据项“body”最多10个字符（一个汉字算两个），超出的部分已截去！")});
    ASSERT_EQ(g.dw->acceptText(), 1);
    EXPECT_EQ(g.stored("body"), QStringLiteral("AB\r\n张三李"));
}

// Upper case turns the letters a-z and nothing else, in every edit that
// keeps it: "ß" stays one character (not "SS"), an accented letter and a
// Chinese character stay as typed, and the text keeps its length, in a cell
// of one line or several, typed or by the control's paste(), and in a
// plain edit of one line or several.
TEST(DataWindowTexts, UpperCaseTurnsOnlyTheLettersAToZInEveryEdit)
{
    const QString entered = QStringLiteral("ßéab中");
    const QString cased = QStringLiteral("ßéAB中");
    struct Case {
        const char* what;
        const char* object;  // a cell of this DataWindow object; null: a plain edit
        const char* column;  // the cell's column
        bool severalLines;   // the plain edit
        TextGrid::Way way;   // a cell's: typed, or by the control's paste()
    };
    const Case cases[] = {
        {"a one-line cell, typed", "d_ui_texts", "pass", false, TextGrid::Way::Keys},
        {"a one-line cell, paste()", "d_ui_texts", "pass", false, TextGrid::Way::Call},
        {"a multi-line cell, typed", "d_ui_notes", "body", false, TextGrid::Way::Keys},
        {"a multi-line cell, paste()", "d_ui_notes", "body", false, TextGrid::Way::Call},
        {"a one-line edit, typed", nullptr, nullptr, false, TextGrid::Way::Keys},
        {"a multi-line edit, typed", nullptr, nullptr, true, TextGrid::Way::Keys},
    };
    const auto intoCell = [&](const Case& c) {
        TextGrid g(c.object, c.way);
        QWidget* editor = g.cell(c.column);
        ASSERT_TRUE(editor);
        if (c.way == TextGrid::Way::Call)
            g.paste(editor, entered);
        else
            testsupport::keyClicks(entered);
        EXPECT_EQ(g.dw->getText(), cased);
        ASSERT_EQ(g.dw->acceptText(), 1);
        EXPECT_EQ(g.stored(c.column), cased);
        EXPECT_TRUE(g.boxes.isEmpty()) << g.boxes.join(QLatin1Char('\n')).toStdString();
    };
    const auto intoPlainEdit = [&](const Case& c) {
        auto* w = rt::create<Window>();
        w->setSize(2000, 1200);
        Control* edit = nullptr;
        QWidget* keys = nullptr;
        if (c.severalLines) {
            auto* mle = w->createControl<MultiLineEdit>(QStringLiteral("mle_1"));
            mle->setTextCase(TextCase::Upper);
            edit = mle;
            keys = mle->textEdit();
        } else {
            auto* sle = w->createControl<SingleLineEdit>(QStringLiteral("sle_1"));
            sle->setTextCase(TextCase::Upper);
            edit = sle;
            keys = sle->lineEdit();
        }
        edit->setSize(1500, 300);
        ASSERT_EQ(open(w), 1);
        testsupport::giveFocus(keys);
        if (keys->hasFocus()) {
            testsupport::keyClicks(entered);
            EXPECT_EQ(edit->text(), cased);
        }
        close(w);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.object)
            intoCell(c);
        else
            intoPlainEdit(c);
    }
}

// Half a surrogate pair in a paste (only code makes one; another program's
// clipboard hands U+FFFD) is no character: a line and a note drop it, keep a
// whole pair, and store what they kept.
TEST(DataWindowTexts, HalfASurrogatePairPastedIntoACellIsDropped)
{
    const QString smile = QString::fromUcs4(U"\U0001F600");
    const QString pasted = QStringLiteral("li") + QChar(0xD800) + QStringLiteral("zhang") + QChar(0xDC00) + smile;
    const struct {
        const char* column;
        QString kept;
        QString stored;
    } cases[] = {
        {"pass", QStringLiteral("LIZHANG") + smile, QStringLiteral("LIZHANG") + smile},
        {"note", QStringLiteral("lizhang") + smile, QStringLiteral("lizhang") + smile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        TextGrid g;
        QWidget* cell = g.cell(c.column);
        ASSERT_TRUE(cell);
        g.paste(cell, pasted);
        auto* plain = qobject_cast<QPlainTextEdit*>(cell);
        EXPECT_EQ(plain ? plain->toPlainText() : qobject_cast<QLineEdit*>(cell)->text(), c.kept);
        ASSERT_EQ(g.dw->acceptText(), 1);
        EXPECT_EQ(g.stored(c.column), c.stored);
    }
}

// The X11 selection brought into a cell by the middle button is taken as a
// paste is: in a line a tab is a blank and ESC is dropped, in a note the
// line breaks stay; what fits goes in where the button was released, and
// the clerk is told the rest was cut (on a platform with a selection: under
// a window manager).
TEST(DataWindowTexts, TheSelectionBroughtByTheMiddleButtonKeepsWhatFitsAndIsTold)
{
    if (!QApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "the platform has no selection to bring (ui_wm runs this on X11)";
    const struct {
        const char* column;
        QString typed;
        QString selection;
        QString kept;
        const char* told;
    } cases[] = {
        {"pass", QStringLiteral("li"), QStringLiteral("\tzhang\x1b") + letters(40, 'b'),
         QStringLiteral("LI ZHANG") + letters(22, 'B'),
         "提示|粘贴的内容太长，数据项“乘客”最多30个字符，超出的部分已截去！"},
        {"note", QString(), QStringLiteral("A\r\nB\rC\x01\tDDDD"), QStringLiteral("A\nB\nC\t"),
         "提示|粘贴的内容太长，数据项“备注”最多8个字符，超出的部分已截去！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        TextGrid g;
        QWidget* cell = g.cell(c.column);
        ASSERT_TRUE(cell);
        testsupport::keyClicks(c.typed);
        QApplication::clipboard()->setText(c.selection, QClipboard::Selection);
        auto* plain = qobject_cast<QPlainTextEdit*>(cell);
        QWidget* under = plain ? plain->viewport() : cell;
        testsupport::mouseClick(under, QPoint(under->width() - 4, under->height() / 2), Qt::MiddleButton);
        EXPECT_EQ(plain ? plain->toPlainText() : qobject_cast<QLineEdit*>(cell)->text(), c.kept);
        EXPECT_EQ(g.boxes, QStringList{QString::fromUtf8(c.told)});
    }
}

// A paste an amount refuses is quoted by its first 20 characters and "…",
// not whole; a short one whole.
TEST(DataWindowTexts, ARefusedValueIsQuotedByItsReadableHead)
{
    const struct {
        QString pasted;
        const char* quoted;
    } cases[] = {
        {letters(30000, '7'), "77777777777777777777…"},
        {QStringLiteral("12a"), "12a"},
        {QStringLiteral("7") + letters(25, 'x'), "7xxxxxxxxxxxxxxxxxxx…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        TextGrid g;
        auto* e = qobject_cast<QLineEdit*>(g.cell("refund_fare"));
        ASSERT_TRUE(e);
        g.paste(e, c.pasted);
        ASSERT_EQ(e->text().size(), c.pasted.size());
        testsupport::keyClick(e, Qt::Key_Tab);
        EXPECT_EQ(g.boxes, QStringList{QStringLiteral("数据窗口错误|数据项“退票费”的值“%1”不合法！！")
                                           .arg(QString::fromUtf8(c.quoted))});
        EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("refund_fare"));
    }
}

}  // namespace
