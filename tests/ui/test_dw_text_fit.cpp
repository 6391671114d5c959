// What a clerk types fits where it goes: a text cell takes no more
// characters than its column holds (the width of its type, counted in
// characters whatever their bytes), typed or pasted; control characters
// pasted into a line are dropped, a multi-line note keeps its line breaks
// and counts each as the two characters it is stored as; and a refused paste
// is quoted by its readable head.
#include "runtime/ui/datawindow.h"
#include "runtime/ui/messagebox.h"
#include "support/fieldkeys.h"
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

// A shown, active DataWindow on d_ui_texts with one empty row; message boxes
// recorded ("title|text") and answered 1.
struct TextGrid {
    DataWindow* dw = nullptr;
    QStringList boxes;

    TextGrid()
    {
        setMessageBoxHook([this](const MessageBoxRequest& r) {
            boxes << r.title + QLatin1Char('|') + r.text;
            return 1;
        });
        dw = rt::create<DataWindow>();
        dw->setSize(2000, 1200);
        EXPECT_EQ(dw->setDataObject(QStringLiteral("d_ui_texts")), 1);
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
    void paste(QWidget* editor, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    }
    QString stored(const char* column) const { return dw->getItemString(1, QString::fromLatin1(column)); }
};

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
        testsupport::typeText(c.typed);
        EXPECT_EQ(e->text(), c.kept);
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_EQ(g.stored("pass"), c.kept);
        EXPECT_TRUE(g.boxes.isEmpty()) << g.boxes.join(QLatin1Char('\n')).toStdString();
    }
}

// Pasted: control characters (a NUL, a tab, a line break, DEL) are dropped
// and the caret stays after what went in; a paste that would pass the
// width does not go in at all.
TEST(DataWindowTexts, APasteIntoALineDropsControlCharactersAndNeverPassesTheWidth)
{
    TextGrid g;
    auto* e = qobject_cast<QLineEdit*>(g.cell("pass"));
    ASSERT_TRUE(e);
    QTest::keyClicks(e, QStringLiteral("li"));
    g.paste(e, QStringLiteral("\tzhang") + QChar(0) + QStringLiteral("san\r\n\x7F"));
    EXPECT_EQ(e->text(), QStringLiteral("LIZHANGSAN"));
    EXPECT_EQ(e->cursorPosition(), 10);
    g.paste(e, letters(21, 'b'));
    EXPECT_EQ(e->text(), QStringLiteral("LIZHANGSAN")) << "10 + 21 characters do not fit";
    g.paste(e, letters(20, 'b'));
    EXPECT_EQ(e->text(), QStringLiteral("LIZHANGSAN") + letters(20, 'B'));
    QTest::keyClick(e, Qt::Key_Tab);
    EXPECT_EQ(g.stored("pass"), QStringLiteral("LIZHANGSAN") + letters(20, 'B'));
    EXPECT_TRUE(g.boxes.isEmpty()) << g.boxes.join(QLatin1Char('\n')).toStdString();
}

// A note of several lines keeps its line breaks and tabs; each break is
// stored as CR LF, two of its eight characters; other control characters
// are dropped.
TEST(DataWindowTexts, ANoteKeepsItsLineBreaksAndCountsThemAsStored)
{
    TextGrid g;
    auto* e = qobject_cast<QPlainTextEdit*>(g.cell("note"));
    ASSERT_TRUE(e);
    QTest::keyClicks(e, QStringLiteral("AB"));
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClicks(e, QStringLiteral("C"));
    g.paste(e, QStringLiteral("\x01" "D\tEF"));
    EXPECT_EQ(e->toPlainText(), QStringLiteral("AB\nC")) << "AB CR LF C D TAB E F would be nine";
    g.paste(e, QStringLiteral("D\tE") + QChar(0));
    EXPECT_EQ(e->toPlainText(), QStringLiteral("AB\nCD\tE"));
    QTest::keyClicks(e, QStringLiteral("F"));
    EXPECT_EQ(e->toPlainText(), QStringLiteral("AB\nCD\tE"));
    ASSERT_EQ(g.dw->acceptText(), 1);
    EXPECT_EQ(g.stored("note"), QStringLiteral("AB\r\nCD\tE"));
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
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_EQ(g.boxes, QStringList{QStringLiteral("数据窗口错误|数据项“退票费”的值“%1”不合法！！")
                                           .arg(QString::fromUtf8(c.quoted))});
        EXPECT_EQ(g.dw->getColumnName(), QStringLiteral("refund_fare"));
    }
}

}  // namespace
