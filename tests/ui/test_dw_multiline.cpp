// The DataWindow control's editor of multi-line columns on real widgets:
// which columns get it, Enter and the arrows inside it, its case and limit,
// and the control's text operations on its lines.
#include "runtime/ui/datawindow.h"

#include "support/shown.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// A shown, active DataWindow on d_ui_notes with two empty rows.
struct Notes {
    DataWindow* dw = nullptr;

    Notes()
    {
        dw = rt::create<DataWindow>();
        dw->setSize(2000, 1200);
        EXPECT_EQ(dw->setDataObject(QStringLiteral("d_ui_notes")), 1);
        dw->insertRow(0);
        dw->insertRow(0);
        QWidget* w = dw->widget();
        testsupport::showActive(w);
        dw->setFocus();
        QApplication::processEvents();
    }
    ~Notes() { rt::destroy(dw); }

    void startAt(long row, const char* column)
    {
        ASSERT_EQ(dw->setRow(row), 1);
        ASSERT_EQ(dw->setColumn(QString::fromUtf8(column)), 1);
        QApplication::processEvents();
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    void type(const char* text) { testsupport::keyClicks(focus(), QString::fromUtf8(text)); }
    void key(Qt::Key k) { testsupport::keyClick(focus(), k); }
};

}  // namespace

TEST(DataWindowMultiLine, ColumnsOfSeveralLinesGetAPlainTextEditor)
{
    Notes n;
    struct Case {
        const char* column;
        bool severalLines;
    } cases[] = {
        {"title", false},
        {"body", true},     // tall enough for two lines
        {"note", true},     // Edit.MultiLine
        {"scroll", true},   // Edit.AutoVScroll
        {"secret", false},  // a password stays one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        n.startAt(1, c.column);
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(n.focus()) != nullptr, c.severalLines);
        EXPECT_EQ(qobject_cast<QLineEdit*>(n.focus()) != nullptr, !c.severalLines);
    }
}

TEST(DataWindowMultiLine, EnterStartsANewLineAndTheArrowsStayInTheText)
{
    Notes n;
    int entered = 0;
    QStringList changes;
    n.dw->on("processenter", [&](rt::Object*, const rt::Args&) {
        ++entered;
        return Value(0);
    });
    n.dw->on("editchanged", [&](rt::Object*, const rt::Args& a) {
        changes << a[2].toString();
        return Value();
    });
    n.startAt(2, "body");
    n.type("ab");
    n.key(Qt::Key_Return);
    n.type("cd");
    n.key(Qt::Key_Up);
    n.type("x");
    EXPECT_EQ(n.dw->getRow(), 2);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(n.dw->getText(), QStringLiteral("ABX\r\nCD"));   // upper case, the caret went up a line
    EXPECT_EQ(changes.last(), QStringLiteral("ABX\r\nCD"));

    // The limit counts "\r\n" as two bytes: 10 in all, the eleventh refused.
    n.key(Qt::Key_Down);
    n.type("efgh");
    EXPECT_EQ(n.dw->getText(), QStringLiteral("ABX\r\nCDEFG"));
    EXPECT_EQ(n.dw->selectAll(), 1);
    EXPECT_EQ(n.dw->selectedText(), QStringLiteral("ABX\r\nCDEFG"));
    EXPECT_EQ(n.dw->selectedLength(), 10);
    EXPECT_EQ(n.dw->selectText(4, 4), 4);   // "\r\nCD"
    EXPECT_EQ(n.dw->cut(), 4);
    EXPECT_EQ(n.dw->getText(), QStringLiteral("ABXEFG"));

    n.key(Qt::Key_Tab);
    EXPECT_EQ(n.dw->getItemString(2, QStringLiteral("body")), QStringLiteral("ABXEFG"));
    EXPECT_EQ(n.dw->getColumnName(), QStringLiteral("note"));

    // In a one-line column Enter is the control's again.
    n.startAt(1, "title");
    n.key(Qt::Key_Return);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(n.dw->getRow(), 2);
}
