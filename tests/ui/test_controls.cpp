// Controls on real widgets with real key and mouse events: the edit
// events (modified only on a change, editchanged per key), limits in GBK
// bytes, edit masks, the drop-down list's numbering and the key hooks of
// type-ahead, vetoable tab and tree changes, lazy tree filling, buttons and
// the appearance lookups.
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/buttons.h"
#include "runtime/ui/drawing.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/graph.h"
#include "runtime/ui/lists.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/tree.h"
#include "runtime/ui/windows.h"
#include "support/chartpoints.h"
#include "support/mouse.h"
#include "support/recordedboxes.h"
#include "support/shown.h"
#include "support/tempfolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBarSeries>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Value;

namespace {

// Records the events of objects in the order they are raised.
struct EventLog {
    // Each entry reads "objectName.event", for example "sle_1.modified". Tests compare the whole
    // list where the order matters and use count() where only the number does.
    QStringList entries;
    // The object's name is read from self when the event is raised, so it must be set by then. The
    // handler returns an empty Value: it records the event and asks for no veto.
    void watch(rt::Object* o, const QString& event)
    {
        o->on(event, [this, event](rt::Object* self, const rt::Args&) {
            entries.append(self->objectName() + QLatin1Char('.') + event);
            return Value();
        });
    }
    int count(const QString& entry) const { return int(entries.count(entry)); }
};

// Gives each test its own window, sized but not yet open, so that a test can create and set up its
// controls first and decide itself when they become visible.
class ControlsTest : public ::testing::Test {
protected:
    // The sizes are in the runtime's own units, not pixels; pixelsToUnitsX and unitsToPixelsX
    // convert between the two where a test needs the real widget's geometry.
    void SetUp() override
    {
        w = rt::create<Window>();
        w->setSize(4000, 3000);
    }
    // The validity check comes first so that a test may close or destroy the window itself without
    // this closing it a second time.
    void TearDown() override
    {
        if (rt::isValid(w))
            close(w);
    }
    // Opens the window and makes it the active one, which the focus and key tests rely on. A
    // failing ASSERT here records the failure but returns only from this helper, so the test body
    // still runs on.
    void openWindow()
    {
        ASSERT_EQ(open(w), 1);
        ASSERT_TRUE(testsupport::makeActive(w->widget()->window()));
    }

    testsupport::RecordedBoxes recorded;  // the boxes shown, "title|text"
    // A second name for the list inside recorded, so clearing boxes clears the recorder. It must
    // be declared after recorded, since members are initialised in the order of their declaration.
    QStringList& boxes = recorded.boxes;
    Window* w = nullptr;
};

}  // namespace

// Single-line edit -------------------------------------------------------------------

TEST_F(ControlsTest, ModifiedFiresOnlyWhenTheTextChangedAndEditchangedOnEveryKey)
{
    auto* sle = w->createControl<SingleLineEdit>("sle_1");
    auto* next = w->createControl<SingleLineEdit>("sle_2");
    next->move(0, 200);
    EventLog log;
    for (const char* e : {"modified", "editchanged", "getfocus", "losefocus"})
        log.watch(sle, e);
    openWindow();
    sle->setFocus();
    testsupport::keyClicks(sle->widget(), "abc");
    // One editchanged per key, so three for "abc", while modified waits for Return or for the
    // focus to leave.
    EXPECT_EQ(log.count("sle_1.editchanged"), 3);
    EXPECT_EQ(log.count("sle_1.modified"), 0);

    // Return commits without leaving the edit: "abc" differs from the empty text at the start, so
    // modified is raised once. "abc" is then the new reference, which is why neither the second
    // Return nor the Tab raises it again.
    testsupport::keyClick(sle->widget(), Qt::Key_Return);
    EXPECT_EQ(log.count("sle_1.modified"), 1);
    testsupport::keyClick(sle->widget(), Qt::Key_Return);   // nothing changed since
    testsupport::keyClick(sle->widget(), Qt::Key_Tab);
    EXPECT_EQ(log.count("sle_1.modified"), 1);
    EXPECT_TRUE(next->hasFocus());

    // A change then Tab: modified before losefocus.
    sle->setFocus();
    // Cleared after the focus has come back, so getfocus is not in the list and the comparison
    // below covers just the key, the commit and the leaving.
    log.entries.clear();
    testsupport::keyClick(sle->widget(), Qt::Key_D);
    testsupport::keyClick(sle->widget(), Qt::Key_Tab);
    EXPECT_EQ(log.entries, QStringList({"sle_1.editchanged", "sle_1.modified", "sle_1.losefocus"}));

    // Leaving by a click elsewhere counts as leaving.
    sle->setFocus();
    testsupport::keyClick(sle->widget(), Qt::Key_E);
    next->setFocus();
    // Counted since the list was cleared above: one modified for the "d" and one for the "e".
    EXPECT_EQ(log.count("sle_1.modified"), 2);

    // Typed and taken back: the text did not change.
    sle->setFocus();
    // Both keys raise editchanged, but modified compares the text on leaving with the text last
    // committed, and these are equal again.
    testsupport::keyClick(sle->widget(), Qt::Key_F);
    testsupport::keyClick(sle->widget(), Qt::Key_Backspace);
    next->setFocus();
    EXPECT_EQ(log.count("sle_1.modified"), 2);

    // Text set by code raises nothing and is the new reference.
    log.entries.clear();
    sle->setText("xyz");
    sle->setFocus();
    next->setFocus();
    EXPECT_EQ(log.entries, QStringList({"sle_1.getfocus", "sle_1.losefocus"}));
    EXPECT_EQ(sle->text(), "xyz");
}

TEST_F(ControlsTest, LimitCountsGbkBytesAndCaseConverts)
{
    auto* sle = w->createControl<SingleLineEdit>("sle_1");
    // The limit is in GBK bytes, where a Chinese character takes two. The two characters below use
    // 4 of the 5 bytes, "a" fills the fifth and "b" is refused; one more Chinese character would
    // make 7 bytes and is refused whole, not split.
    sle->setLimit(5);
    openWindow();
    sle->setFocus();
    testsupport::commitText(sle->widget(), QString::fromUtf8("机票"));   // 4 bytes
    testsupport::keyClicks(sle->widget(), "ab");                          // room for one byte
    EXPECT_EQ(sle->text(), QString::fromUtf8("机票a"));
    EXPECT_EQ(rt::gbkLength(sle->text()), 5);
    testsupport::commitText(sle->widget(), QString::fromUtf8("航"));      // 2 more bytes: refused
    EXPECT_EQ(sle->text(), QString::fromUtf8("机票a"));

    sle->setText("");
    // A limit of 0 means no limit. It is lifted here so that only the case conversion acts on the
    // typed keys; the digit passes through unchanged.
    sle->setLimit(0);
    sle->setTextCase(TextCase::Upper);
    testsupport::keyClicks(sle->widget(), "ca1");
    EXPECT_EQ(sle->text(), "CA1");

    // Text set by code is not cut to the limit.
    sle->setTextCase(TextCase::Any);
    sle->setLimit(2);
    // Six bytes against a limit of 2: the limit applies to what the operator enters, not to
    // setText.
    sle->setText(QString::fromUtf8("机票ab"));
    EXPECT_EQ(sle->text(), QString::fromUtf8("机票ab"));

    // Byte positions of the selection: 机 is bytes 1-2.
    sle->setText(QString::fromUtf8("机票ab"));
    // Start and length are both in bytes, counted from 1. The second Chinese character is bytes 3
    // and 4 and "a" is byte 5, so three bytes from byte 3 select these two characters and leave
    // out "b", which is byte 6.
    EXPECT_EQ(sle->selectText(3, 3), 3);
    EXPECT_EQ(sle->selectedText(), QString::fromUtf8("票a"));
    EXPECT_EQ(sle->selectedStart(), 3);
}

// A character limit (a column's width) counts characters, not bytes: what
// the operator types or pastes past it, or past the byte limit, keeps what
// fits of it, whole characters, wherever the caret stands; a paste that was
// cut is told, naming the edit by its caption when it has one.
TEST_F(ControlsTest, WhatIsTypedOrPastedPastALimitKeepsWhatFits)
{
    auto* sle = w->createControl<SingleLineEdit>("sle_1");
    EventLog log;
    log.watch(sle, "editchanged");
    openWindow();
    sle->setFocus();
    // Ctrl+V must reach the edit itself, so the test waits up to five seconds for the focus to
    // arrive instead of assuming that it is there at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sle->widget()->hasFocus(); }, 5000));
    // Pastes the way the operator does, through the clipboard and Ctrl+V. The pending events are
    // run before returning because the callers read the recorded boxes straight afterwards.
    const auto paste = [&](const QString& text) {
        QApplication::clipboard()->setText(text);
        testsupport::keyClick(sle->widget(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();  // what the paste brings once it is in
    };
    // A character outside the basic plane: one character to the limit, but two UTF-16 units in a
    // QString and so two steps in a cursor position.
    const QString smile = QString::fromUcs4(U"\U0001F600");
    // Room is the limit less the text that stays. "ab" under a limit of 5 has room for three, so
    // "12345" pasted after the "a" gives "a123b" with the caret at 4. A selected text counts as
    // room, so "xyz" fits over "abcde". "a" with three Chinese characters is only 4 characters but
    // 7 bytes, so under 6 bytes the last one is cut and the message names the byte limit.
    const struct {
        const char* what;
        // 0 means no limit, for the characters here as for the bytes below; when both are set, the
        // tighter one decides.
        int characters;
        int bytes;
        QString caption;
        QString before;
        int caret;  // characters before the caret; -1 the whole text selected
        QString pasted;
        QString after;
        // Counted in UTF-16 units as QLineEdit does: after "abc" and two kept pairs the caret is
        // at 3 + 2 * 2 = 7, although the text has only 5 characters.
        int caretAfter;
        // The expected box as "title|text"; an empty string means that no box may appear.
        const char* told;
    } cases[] = {
        {"Chinese counted as characters", 5, 0, "", "", 0, QString::fromUtf8("机票航班号码"),
         QString::fromUtf8("机票航班号"), 5, "提示|粘贴的内容太长，最多5个字符，超出的部分已截去！"},
        {"into the middle", 5, 0, "备注", "ab", 1, "12345", "a123b", 4,
         "提示|粘贴的内容太长，数据项“备注”最多5个字符，超出的部分已截去！"},
        {"over a selection", 5, 0, "备注", "abcde", -1, "xyz", "xyz", 3, ""},
        {"a pair is one character, kept whole", 5, 0, "", "abc", 3, smile + smile + smile, "abc" + smile + smile, 7,
         "提示|粘贴的内容太长，最多5个字符，超出的部分已截去！"},
        {"the byte limit too", 5, 6, "", "", 0, QString::fromUtf8("a机票航"), QString::fromUtf8("a机票"), 3,
         "提示|粘贴的内容太长，最多6个字符（一个汉字算两个），超出的部分已截去！"},
        {"nothing fits: nothing changes", 3, 0, "", "abc", 1, "x", "abc", 1,
         "提示|粘贴的内容太长，最多3个字符，超出的部分已截去！"},
        {"control characters dropped, a tab and a line break one blank", 0, 0, "", "", 0,
         QStringLiteral("a\x1b"
                        "b\x07"
                        "c\x7f"
                        "d")
             + QChar(0x85) + QStringLiteral("e\tf\r\ng"),
         QStringLiteral("abcde f g"), 9, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both limits are lifted before the starting text is set, so no row works under the limits
        // of the row before it.
        sle->setLimit(0);
        sle->setCharacterLimit(0);
        sle->setText(c.before);
        sle->setCharacterLimit(c.characters);
        sle->setLimit(c.bytes);
        sle->setFieldCaption(c.caption);
        if (c.caret < 0)
            sle->lineEdit()->selectAll();
        else
            sle->lineEdit()->setCursorPosition(c.caret);
        // Cleared once the row is set up, just before the paste, so that what is counted below
        // comes from the paste alone.
        log.entries.clear();
        boxes.clear();
        paste(c.pasted);
        EXPECT_EQ(sle->text(), c.after);
        EXPECT_EQ(sle->lineEdit()->cursorPosition(), c.caretAfter);
        // A paste raises editchanged once, however many characters it brings, and not at all when
        // nothing of it fits.
        EXPECT_EQ(log.count("sle_1.editchanged"), c.after == c.before ? 0 : 1);
        // The boxes are joined with line breaks, so a second, unexpected box fails the comparison
        // just as a wrong text does.
        EXPECT_EQ(boxes.join(u'\n').toStdString(), c.told);
    }
    boxes.clear();

    // Typed key by key: the keys past the limit change nothing.
    sle->setLimit(0);
    sle->setCharacterLimit(0);
    sle->setText(QString());
    sle->setCharacterLimit(3);
    // "abc" fills the three characters, so "d" is refused; the Chinese character committed next is
    // refused too, as a fourth character.
    testsupport::keyClicks(sle->widget(), "abcd");
    testsupport::commitText(sle->widget(), QString::fromUtf8("机"));
    EXPECT_EQ(sle->text(), "abc");
    // Text set by code is kept whole, a key typed beside it changes nothing,
    // and taking from it is never refused.
    sle->setText("abcdef");
    EXPECT_EQ(sle->text(), "abcdef");
    // Puts the caret at the end without selecting. With a selection, the key typed next would
    // replace text instead of being added beside it.
    sle->lineEdit()->end(false);
    testsupport::keyClicks(sle->widget(), "x");
    EXPECT_EQ(sle->text(), "abcdef");
    // Six characters become five, still above the limit of 3. Shortening is allowed even when the
    // result is too long, while the "x" after it is refused because it would lengthen the text
    // again.
    testsupport::keyClick(sle->widget(), Qt::Key_Backspace);
    EXPECT_EQ(sle->text(), "abcde");
    testsupport::keyClicks(sle->widget(), "x");
    EXPECT_EQ(sle->text(), "abcde");
    // Runs whatever is still pending, so that a box raised late would already be recorded when the
    // list is checked for being empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << "what is typed is not told: " << boxes.join(u'\n').toStdString();
}

// A multi-line edit counts each line break as the "\r\n" it reads as.
TEST_F(ControlsTest, AMultiLineEditKeepsWhatFitsCountingALineBreakTwice)
{
    auto* mle = w->createControl<MultiLineEdit>("mle_1");
    // "ab" is 2 characters, the line break counts as 2 and "c" is the fifth, so "d" no longer
    // fits.
    mle->setCharacterLimit(5);
    openWindow();
    mle->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mle->widget()->hasFocus(); }, 5000));
    testsupport::keyClicks(mle->widget(), "ab");
    testsupport::keyClick(mle->widget(), Qt::Key_Return);
    testsupport::keyClicks(mle->widget(), "cd");
    EXPECT_EQ(mle->text(), "ab\r\nc");

    mle->setText(QString());
    // "1", a break and "2" make 4. The second break would need two more and passes 5, so the paste
    // is cut there. The "3" alone would still fit, but what is kept is the beginning of the paste
    // and nothing after the cut.
    QApplication::clipboard()->setText(QStringLiteral("1\n2\n3"));
    testsupport::keyClick(mle->widget(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(mle->text(), "1\r\n2");
    EXPECT_EQ(boxes, QStringList{QStringLiteral("提示|粘贴的内容太长，最多5个字符，超出的部分已截去！")});
    // The paste left 4 of 5 used, so one more key fits.
    testsupport::keyClicks(mle->widget(), "x");
    EXPECT_EQ(mle->text(), "1\r\n2x");
    // The text cursor counts a line break as one position, so it stands at 4 although text() is
    // five characters long.
    EXPECT_EQ(mle->textEdit()->textCursor().position(), 4);
}

TEST_F(ControlsTest, PasswordAndDisplayOnly)
{
    auto* sle = w->createControl<SingleLineEdit>("sle_1");
    sle->setPassword(true);
    openWindow();
    sle->setFocus();
    testsupport::keyClicks(sle->widget(), "pw");
    EXPECT_EQ(sle->text(), "pw");
    // Only the display is masked; text() still returns what was typed.
    EXPECT_NE(sle->lineEdit()->displayText(), "pw");
    sle->setDisplayOnly(true);
    // Display only refuses the operator's keys and leaves the text that is already there as it
    // was.
    testsupport::keyClicks(sle->widget(), "x");
    EXPECT_EQ(sle->text(), "pw");
}

namespace {

// The darkest pixel of an image (0 black .. 255 white).
int darkest(const QImage& image)
{
    // Starts at white, so an image without pixels gives 255 and any darker pixel lowers the value.
    int least = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            least = std::min(least, qGray(image.pixel(x, y)));
    return least;
}

}  // namespace

TEST_F(ControlsTest, HintShowsGreyOnlyWhileTheEditIsEmpty)
{
    // Two edits alike except for the hint, so that their pictures can be compared pixel by pixel:
    // a difference can only come from the hint or the text.
    auto* hinted = w->createControl<SingleLineEdit>("sle_hint");
    auto* plain = w->createControl<SingleLineEdit>("sle_plain");
    plain->move(0, 200);
    // A third edit takes the focus, because a caret or focus frame in one of the compared edits
    // would make the pictures differ for another reason.
    auto* other = w->createControl<SingleLineEdit>("sle_other");
    other->move(0, 400);
    // Set through the property's name here and through setHint() further down; both are read back
    // as "Hint". The runtime hands the text to Qt's own placeholder, which QLineEdit draws only
    // while the edit is empty.
    ASSERT_TRUE(hinted->setProperty("Hint", QString::fromUtf8("请输入编码")));
    EXPECT_EQ(hinted->property("Hint").toString(), QString::fromUtf8("请输入编码"));
    EXPECT_EQ(hinted->lineEdit()->placeholderText(), QString::fromUtf8("请输入编码"));
    EXPECT_EQ(plain->hint(), "");
    openWindow();
    other->setFocus();   // the two compared edits unfocused
    auto grab = [](SingleLineEdit* e) { return e->widget()->grab().toImage(); };

    const QImage empty = grab(plain);
    const QImage withHint = grab(hinted);
    EXPECT_NE(withHint, empty) << "the hint is drawn in the empty edit";
    EXPECT_EQ(hinted->text(), "");

    // Both edits get the same text in the same way, so that they must look identical once the
    // focus has left them.
    for (SingleLineEdit* e : {hinted, plain}) {
        e->setFocus();
        testsupport::keyClicks(e->widget(), "PEK");
    }
    other->setFocus();
    EXPECT_EQ(hinted->text(), "PEK");
    const QImage typed = grab(plain);
    EXPECT_EQ(grab(hinted), typed) << "no hint once there is text";
    // darkest() is higher for a lighter drawing, so the empty edit with its grey hint must give a
    // larger value than the edit with black text.
    EXPECT_GT(darkest(withHint), darkest(typed)) << "the hint is lighter than the text";

    hinted->setText("");
    EXPECT_EQ(grab(hinted), withHint) << "the hint is back when the text is gone";

    // An edit mask shows it while nothing is entered and it is not focused.
    auto* date = w->createControl<EditMask>("em_date");
    date->setMaskText("yyyy-mm-dd");
    date->move(0, 600);
    auto* bare = w->createControl<EditMask>("em_bare");
    bare->setMaskText("yyyy-mm-dd");
    bare->move(0, 800);
    date->setHint(QString::fromUtf8("出票日期"));
    EXPECT_EQ(date->property("Hint").toString(), QString::fromUtf8("出票日期"));
    // Both masks have the same mask text and neither has the focus, so the hint is the only thing
    // that can make the two pictures differ.
    EXPECT_NE(grab(date), grab(bare));
    date->setText("2024-01-31");
    bare->setText("2024-01-31");
    EXPECT_EQ(grab(date), grab(bare));
}

TEST_F(ControlsTest, MultiLineEditModifiedOnLeavingAndLineCount)
{
    auto* mle = w->createControl<MultiLineEdit>("mle_1");
    auto* other = w->createControl<SingleLineEdit>("sle_1");
    other->move(0, 400);
    EventLog log;
    log.watch(mle, "modified");
    log.watch(mle, "editchanged");
    openWindow();
    mle->setFocus();
    testsupport::keyClicks(mle->widget(), "a");
    testsupport::keyClick(mle->widget(), Qt::Key_Return);   // a new line, not a commit
    testsupport::keyClicks(mle->widget(), "b");
    EXPECT_EQ(log.count("mle_1.modified"), 0);
    // The "a", the line break and the "b" count one each. The setText() at the end raises none, so
    // the count is still 3 there.
    EXPECT_EQ(log.count("mle_1.editchanged"), 3);
    other->setFocus();
    EXPECT_EQ(log.count("mle_1.modified"), 1);
    // A line break is read back as "\r\n", whatever the text widget keeps inside.
    EXPECT_EQ(mle->text(), "a\r\nb");
    EXPECT_EQ(mle->lineCount(), 2);
    mle->setText("one\r\ntwo\r\nthree");
    EXPECT_EQ(mle->lineCount(), 3);
    EXPECT_EQ(log.count("mle_1.editchanged"), 3);
}

// Edit masks ---------------------------------------------------------------------------

TEST_F(ControlsTest, EditMaskKinds)
{
    // The kind of field follows from the mask text alone: date parts make a date, a mask with a
    // decimal part makes a number, and a row of "#" alone makes a string of digits.
    auto* date = w->createControl<EditMask>("em_date");
    date->setMaskText("yyyy-mm-dd");
    auto* amount = w->createControl<EditMask>("em_amount");
    amount->setMaskText("###,##0.00");
    amount->move(0, 100);
    auto* code = w->createControl<EditMask>("em_code");
    code->setMaskText("!!!!");
    code->move(0, 200);
    auto* ticket = w->createControl<EditMask>("em_ticket");
    ticket->setMaskText("##########");
    ticket->move(0, 300);
    EXPECT_EQ(date->maskType(), EditMask::MaskType::Date);
    EXPECT_EQ(amount->maskType(), EditMask::MaskType::Number);
    EXPECT_EQ(ticket->maskType(), EditMask::MaskType::String);

    // Nothing entered: nothing shown, a null value.
    EXPECT_EQ(date->lineEdit()->displayText(), "");
    EXPECT_TRUE(date->data().isNull());
    // The null value still carries its type, so code that receives it can tell an empty date from
    // an empty value of another type.
    EXPECT_EQ(date->data().type(), rt::Type::Date);
    openWindow();

    date->setFocus();
    // Only the digits are typed; the field passes over the dashes by itself. The test of entering
    // a mask types the separators as well, and both ways give a full value.
    testsupport::keyClicks(date->widget(), "20240131");
    EXPECT_EQ(date->text(), "2024-01-31");
    EXPECT_TRUE(date->data().same(Value(QDate(2024, 1, 31))));
    // The mask accepts the digits of 30 February, since they fit its places, but the value is null
    // because the date does not exist.
    date->setText("2024-02-30");
    EXPECT_TRUE(date->data().isNull());   // no such day
    date->setData(Value(QDate(2023, 12, 5)));
    EXPECT_EQ(date->text(), "2023-12-05");

    amount->setFocus();
    // The mask has six places before the point, so "7" and "8" are dropped; the point and the "5"
    // after them are still accepted.
    testsupport::keyClicks(amount->widget(), "12345678.5");   // six whole digits at most
    EXPECT_EQ(amount->lineEdit()->text(), "123456.5");
    ticket->setFocus();   // leaving formats
    // While the field has the focus it shows the bare digits "123456.5"; leaving adds the
    // thousands separator and fills up the two decimals of the mask.
    EXPECT_EQ(amount->text(), "123,456.50");
    // 1234565 with one decimal is 123456.5. The value is what was typed, not rounded or changed by
    // the formatting.
    EXPECT_TRUE(amount->data().same(Value(rt::Decimal::fromParts(1234565, 1))));

    // The focus is already here from the step that left the amount. The letter has no place in a
    // digit mask and is skipped, and the leading zeros stay because this mask holds a string, not
    // a number.
    testsupport::keyClicks(ticket->widget(), "0012a34");
    EXPECT_EQ(ticket->text(), "001234");

    code->setFocus();
    // Each "!" takes one character and turns it to upper case; the mask has four places, so the
    // "x" finds none.
    testsupport::keyClicks(code->widget(), "pek1x");
    EXPECT_EQ(code->text(), "PEK1");

    auto* stamp = w->createControl<EditMask>("em_stamp");
    stamp->setMaskText("yyyy-mm-dd hh:mm");
    EXPECT_EQ(stamp->maskType(), EditMask::MaskType::DateTime);
    EXPECT_EQ(stamp->setData(Value(QDateTime(QDate(2024, 3, 1), QTime(8, 5)))), 1);
    EXPECT_EQ(stamp->text(), "2024-03-01 08:05");
    EXPECT_TRUE(stamp->data().same(Value(QDateTime(QDate(2024, 3, 1), QTime(8, 5)))));
    // A value that cannot be read as a date and time is reported with -1, against 1 for one that
    // was taken.
    EXPECT_EQ(stamp->setData(Value("no date")), -1);

    // Leaving an emptied date mask shows nothing again.
    date->setText("");
    // The focus goes in and out again because the mask's places may show while the field is being
    // edited; once it is left empty, the display must be empty too.
    date->setFocus();
    ticket->setFocus();
    EXPECT_EQ(date->lineEdit()->displayText(), "");
}

// Entering an edit mask by Tab, a click or setFocus puts typing at its first
// place: a blank field wherever the click lands, a field with a value typed
// over as a whole.
TEST_F(ControlsTest, EditMaskTakesTypingFromItsFirstPlaceOnEntry)
{
    auto* before = w->createControl<SingleLineEdit>("sle_before");
    // The tab orders 10, 20 and 30 make Tab go from the plain edit to the date and time and then
    // to the fare, which the "Tab" row below depends on.
    before->setTabOrder(10);
    auto* stamp = w->createControl<EditMask>("em_stamp");
    stamp->setMaskText("yyyy-mm-dd hh:mm");
    stamp->setTabOrder(20);
    stamp->move(0, 200);
    auto* fare = w->createControl<EditMask>("em_fare");
    fare->setMaskText("###,###.00");
    fare->setTabOrder(30);
    fare->move(0, 400);
    openWindow();
    const QDateTime typed = rt::datetime(QDate(2004, 5, 6), QTime(11, 22));
    // Four pixels from the right edge, beyond the first place of the mask, so a field that kept
    // the caret where the click landed would take the digits at the wrong place.
    const QPoint farRight(stamp->lineEdit()->width() - 4, stamp->lineEdit()->height() / 2);
    // The ways into the date and time field. Each first gives the focus to the plain edit, so that
    // entering is a real change of focus even when the field still had it from the round before.
    const struct {
        const char* how;
        std::function<void()> enter;
    } entries[] = {
        {"Tab",
         [&] {
             before->setFocus();
             testsupport::keyClick(before->widget(), Qt::Key_Tab);
         }},
        {"setFocus",
         [&] {
             before->setFocus();
             stamp->setFocus();
         }},
        {"click",
         [&] {
             before->setFocus();
             testsupport::mouseClick(stamp->lineEdit(), farRight);
         }},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.how);
        // Run once with an empty field and once with a full one: typing must give the same value,
        // whether it fills blanks or replaces what was there.
        for (const Value& start : {Value::null(rt::Type::DateTime), Value(rt::datetime(QDate(1999, 1, 2), QTime(3, 4)))}) {
            stamp->setData(start);
            e.enter();
            ASSERT_TRUE(stamp->hasFocus());
            testsupport::keyClicks(stamp->widget(), "2004-05-06 11:22");
            EXPECT_TRUE(stamp->data().same(Value(typed)));
        }
        // A number field with a value: the digits typed replace it.
        fare->setText("1000.5");
        // Puts the focus on the field before the fare, so that Tab leads to the fare and the other
        // two ways enter it anew.
        stamp->setFocus();
        if (QLatin1String(e.how) == QLatin1String("Tab"))
            testsupport::keyClick(stamp->widget(), Qt::Key_Tab);
        else if (QLatin1String(e.how) == QLatin1String("setFocus"))
            fare->setFocus();
        else
            testsupport::mouseClick(fare->lineEdit(), QPoint(4, fare->lineEdit()->height() / 2));
        ASSERT_TRUE(fare->hasFocus());
        testsupport::keyClicks(fare->widget(), "77.5");
        // 775 with one decimal is 77.5. Had typing only inserted digits, something of "1000.5"
        // would still be in the value.
        EXPECT_TRUE(fare->data().same(Value(rt::Decimal::fromParts(775, 1))));
    }
    // A blank field holding the focus already (as the first field of a
    // window just opened), clicked in its middle: typing fills it from its
    // first place all the same.
    stamp->setData(Value::null(rt::Type::DateTime));
    stamp->setFocus();
    // The click that follows brings no focus event, since the field already has the focus, so the
    // caret has to be placed on the click itself.
    ASSERT_TRUE(stamp->hasFocus());
    testsupport::mouseClick(stamp->lineEdit());
    ASSERT_TRUE(stamp->hasFocus());
    testsupport::keyClicks(stamp->widget(), "2004-05-06 11:22");
    EXPECT_TRUE(stamp->data().same(Value(typed))) << qPrintable(stamp->text());
}

// Drop-down list box ---------------------------------------------------------------------

TEST_F(ControlsTest, DropDownListBoxNumbersItemsFromOneAndFindsByPrefix)
{
    auto* ddlb = w->createControl<DropDownListBox>("ddlb_1");
    // The list sorts by default, as the second list in this test shows; switched off, the items
    // keep the order in which they are added and addItem() returns 1, 2, 3.
    ddlb->setSorted(false);
    EXPECT_EQ(ddlb->addItem(QString::fromUtf8("999 本票")), 1);
    EXPECT_EQ(ddlb->addItem(QString::fromUtf8("781 东航")), 2);
    EXPECT_EQ(ddlb->addItem(QString::fromUtf8("784 南航")), 3);
    EXPECT_EQ(ddlb->selectedIndex(), 0);   // adding chooses nothing
    EXPECT_EQ(ddlb->text(), "");

    // The second argument is the item after which the search starts: from 0 the prefix finds item
    // 2, from 2 it finds item 3, and from 3 it finds nothing, since the search does not wrap round
    // to the top.
    EXPECT_EQ(ddlb->findItem("78", 0), 2);
    EXPECT_EQ(ddlb->findItem("78", 2), 3);
    EXPECT_EQ(ddlb->findItem("78", 3), -1);
    EXPECT_EQ(ddlb->findItem("x", 0), -1);
    EXPECT_EQ(ddlb->itemText(3), QString::fromUtf8("784 南航"));
    EXPECT_EQ(ddlb->itemText(4), "");

    EXPECT_EQ(ddlb->selectItem("784", 0), 3);
    EXPECT_EQ(ddlb->selectedIndex(), 3);
    EXPECT_EQ(ddlb->selectItem("000", 0), 0);   // no match: the choice stays
    EXPECT_EQ(ddlb->selectedIndex(), 3);
    // Item 0 means no item, so this clears the choice and the text. A number past the end is an
    // error instead and gives -1.
    EXPECT_EQ(ddlb->selectItem(0), 0);
    EXPECT_EQ(ddlb->selectedIndex(), 0);
    EXPECT_EQ(ddlb->text(), "");
    EXPECT_EQ(ddlb->selectItem(9), -1);

    EXPECT_EQ(ddlb->insertItem("000", 1), 1);
    EXPECT_EQ(ddlb->totalItems(), 4);
    // Deleting returns the number of items left, here 3 of the 4, while an item that does not
    // exist gives -1.
    EXPECT_EQ(ddlb->deleteItem(1), 3);
    EXPECT_EQ(ddlb->deleteItem(7), -1);
    EXPECT_EQ(ddlb->reset(), 1);
    EXPECT_EQ(ddlb->totalItems(), 0);

    auto* sorted = w->createControl<DropDownListBox>("ddlb_2");
    sorted->addItem("b");
    sorted->addItem("C");
    // The order goes by character code, where upper case comes before lower case, so the list
    // reads "C", "a", "b" and the new item lands at 2.
    EXPECT_EQ(sorted->addItem("a"), 2);  // letter case included: "C" first, as the grids sort
    EXPECT_EQ(sorted->itemText(1), "C");
    EXPECT_EQ(sorted->itemText(3), "b");
}

// A drop-down list opens its list as wide as its widest entry, one that
// takes typing too, up to the screen's available width, and on the screen.
TEST_F(ControlsTest, ADropDownListOpensAsWideAsItsWidestEntryUpToTheScreen)
{
    openWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* what;
        bool allowEdit;
        int characters;  // of the long entry
    } cases[] = {
        {"a list that takes typing", true, 40},
        {"a list without typing", false, 40},
        {"an entry past the screen", true, 200},
    };
    int n = 0;
    // The counter gives each list its own name and its own place, so lists from earlier rows
    // neither share a name with it nor lie under it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* ddlb = w->createControl<DropDownListBox>(QStringLiteral("ddlb_%1").arg(++n));
        ddlb->setAllowEdit(c.allowEdit);
        ddlb->setSorted(false);
        ddlb->move(100, 100 + 120 * n);
        ddlb->setSize(400, 400);
        // One wide character repeated, which makes the entry's width grow with the count and lets
        // the last row go past the width of the screen.
        const QString entry(c.characters, QChar(0x56FD));  // 国
        ddlb->addItem(QStringLiteral("CA 国航"));
        ddlb->addItem(entry);
        ddlb->setFocus();
        QApplication::processEvents();
        // A list that takes typing may hold the focus in its inner edit, one without typing in the
        // combo box itself, so the key is sent to whatever really has the focus.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && (focus == ddlb->comboBox() || ddlb->comboBox()->isAncestorOf(focus)));
        testsupport::keyClick(focus, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* list = ddlb->comboBox()->view();
        ASSERT_TRUE(list->isVisible());
        const QRect popup = list->window()->geometry();
        // Measured in the font of the opened list, which need not be that of the closed control.
        const int needed = QFontMetrics(list->font()).horizontalAdvance(entry);
        // A short entry must fit into the viewport, which is the list without its frame and scroll
        // bar. For a long one the popup must fill the screen's available width to within four
        // pixels.
        if (needed < screen.width() / 2)
            EXPECT_GE(list->viewport()->width(), needed);
        else
            EXPECT_GE(popup.width(), screen.width() - 4);
        EXPECT_TRUE(screen.contains(popup)) << popup.x() << "," << popup.y() << " " << popup.width() << "x"
                                            << popup.height() << " on " << screen.width() << "x" << screen.height();
        // Closed before the next row, since an open popup would take the keys meant for the next
        // list.
        ddlb->comboBox()->hidePopup();
    }
}

TEST_F(ControlsTest, DropDownListBoxChoiceByKeysRaisesSelectionchangedAndModified)
{
    auto* ddlb = w->createControl<DropDownListBox>("ddlb_1");
    ddlb->setSorted(false);
    ddlb->addItem("one");
    ddlb->addItem("two");
    int chosen = -1;
    // The event carries the chosen item's number, counted from 1. The variable starts at -1, so a
    // missing event cannot pass for a choice.
    ddlb->on("selectionchanged", [&](rt::Object*, const rt::Args& a) {
        chosen = a.at(0).toLong();
        return Value();
    });
    EventLog log;
    log.watch(ddlb, "modified");
    openWindow();
    ddlb->setFocus();
    // With nothing chosen yet, the first Down chooses item 1. Each key that changes the choice
    // raises both selectionchanged and modified, without waiting for the focus to leave.
    testsupport::keyClick(ddlb->widget(), Qt::Key_Down);
    EXPECT_EQ(chosen, 1);
    testsupport::keyClick(ddlb->widget(), Qt::Key_Down);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(ddlb->selectedIndex(), 2);
    EXPECT_EQ(log.count("ddlb_1.modified"), 2);
    ddlb->selectItem(1);   // by code: no event
    EXPECT_EQ(chosen, 2);
}

// The type-ahead that a descendant builds on the list: it completes in
// editchanged unless Backspace or Delete caused the change, and it can veto
// keys before the list sees them.
TEST_F(ControlsTest, DropDownListBoxKeyHooksCarryTypeAhead)
{
    auto* ddlb = w->createControl<DropDownListBox>("ddlb_1");
    ddlb->setSorted(false);
    ddlb->setAllowEdit(true);
    ddlb->addItem("999 ticket");
    ddlb->addItem("781 east");
    ddlb->addItem("784 south");
    int current = 0;
    ddlb->on("selectionchanged", [&](rt::Object*, const rt::Args& a) {
        current = a.at(0).toLong();
        return Value();
    });
    ddlb->on("editchanged", [&](rt::Object*, const rt::Args&) {
        // Without this check a deletion would be completed again at once, and the operator could
        // not shorten the text.
        if (keyDown(keys::Backspace) || keyDown(keys::Delete))
            return Value();
        const QString typed = ddlb->text();
        const int found = ddlb->findItem(typed, 0);
        // An empty text is left alone, and findItem() gives -1 where no item begins with what was
        // typed; in both cases the text stays as typed.
        if (typed.isEmpty() || found < 1)
            return Value();
        const QString full = ddlb->itemText(found);
        ddlb->setText(full);
        // Setting the text by code does not report a choice, so the handler raises
        // selectionchanged itself with the number of the item found.
        ddlb->triggerEvent("selectionchanged", {Value(found)});
        // Selects the completed tail, so that the next key replaces it. For "78" the selection
        // starts at byte 3; the length given is that of the full text, which reaches past the end,
        // and the selection simply stops there: "1 east".
        ddlb->selectText(int(rt::gbkLength(typed)) + 1, int(rt::gbkLength(full)));
        return Value();
    });
    // The argument is the key's code, and returning 1 keeps the key from the list.
    ddlb->on("keydown", [](rt::Object*, const rt::Args& a) { return Value(a.at(0).toLong() == 'Q' ? 1 : 0); });
    EventLog log;
    log.watch(ddlb, "getfocus");
    log.watch(ddlb, "losefocus");
    log.watch(ddlb, "modified");
    auto* other = w->createControl<SingleLineEdit>("sle_1");
    other->move(0, 600);
    openWindow();
    ddlb->setFocus();
    QWidget* keys = QApplication::focusWidget();   // where the keyboard goes
    ASSERT_NE(keys, nullptr);
    // The "7" completes to "781 east" with the tail selected, the "8" replaces that tail, and "78"
    // completes to the same item again.
    testsupport::keyClicks(keys, "78");
    EXPECT_EQ(ddlb->text(), "781 east");
    EXPECT_EQ(ddlb->selectedText(), "1 east");
    EXPECT_EQ(current, 2);
    // The "4" takes the place of the selected "1 east", which leaves "784"; that prefix now finds
    // item 3.
    testsupport::keyClick(keys, Qt::Key_4);   // replaces the completed tail
    EXPECT_EQ(ddlb->text(), "784 south");
    EXPECT_EQ(current, 3);
    // Removes only the selected tail " south". The text is then "784", and the handler returns
    // early because Backspace is down.
    testsupport::keyClick(keys, Qt::Key_Backspace);   // deleting never completes
    EXPECT_EQ(ddlb->text(), "784");
    testsupport::keyClick(keys, Qt::Key_Q);   // vetoed
    EXPECT_EQ(ddlb->text(), "784");
    other->setFocus();
    // However often the text changed in between, by keys or by the handler, modified comes once,
    // on leaving and before losefocus.
    EXPECT_EQ(log.entries, QStringList({"ddlb_1.getfocus", "ddlb_1.modified", "ddlb_1.losefocus"}));
}

// The edit field of an editable list takes a paste (Ctrl+V) by the one
// rule of a text field: control characters dropped, a tab or a line break
// (the line and paragraph separators too) one blank, and past the limit
// what fits is kept and the cut told, naming the list by its caption. An
// item chosen, and text set by code, stand as they are.
TEST_F(ControlsTest, AnEditableListTakesAPasteByTheOneRule)
{
    auto* ddlb = w->createControl<DropDownListBox>("ddlb_1");
    ddlb->setSorted(false);
    ddlb->setAllowEdit(true);
    ddlb->addItem(QString::fromUtf8("999-中国国际航空"));
    openWindow();
    ddlb->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ddlb->widget()->isAncestorOf(QApplication::focusWidget())
                                             || ddlb->widget()->hasFocus(); },
                                5000));
    QWidget* keys = QApplication::focusWidget();  // where the keyboard goes
    ASSERT_TRUE(keys == ddlb->widget() || keys == ddlb->lineEdit()) << "the list holds the focus";
    // Under a limit of 8, "999-" takes 4 bytes and the next two Chinese characters the other 4, so
    // the last two are cut. "1-MU" beside "78" makes exactly 6 bytes of 6, which is no cut and
    // brings no box. An empty caption gives the message without a field name.
    const struct {
        const char* what;
        int limit;
        const char* caption;
        QString before;
        QString pasted;
        QString after;
        const char* told;
    } cases[] = {
        {"past the limit: what fits, the cut told", 8, "票证号", "", QString::fromUtf8("999-国航东航"),
         QString::fromUtf8("999-国航"), "提示|粘贴的内容太长，数据项“票证号”最多8个字符（一个汉字算两个），超出的部分已截去！"},
        {"beside the text there nothing fits: nothing changes", 3, "", "abc", "d", "abc",
         "提示|粘贴的内容太长，最多3个字符（一个汉字算两个），超出的部分已截去！"},
        {"control characters dropped", 0, "", "78",
         QStringLiteral("1\x01"
                        "2\x1b")
             + QChar(0x85),
         "7812", ""},
        {"a tab, a line break and the separators one blank each", 0, "", "PEK",
         QStringLiteral("\tSHA\r\nCAN") + QChar(0x2028) + QStringLiteral("CTU") + QChar(0x2029),
         "PEK SHA CAN CTU ", ""},
        {"what fits exactly: no cut", 6, "", "78", "1-MU", "781-MU", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ddlb->setLimit(0);
        ddlb->setText(c.before);
        ddlb->setLimit(c.limit);
        ddlb->setFieldCaption(QString::fromUtf8(c.caption));
        // The caret goes to the end with nothing selected, so the paste is added behind the text
        // and not put in place of it.
        ddlb->lineEdit()->end(false);
        boxes.clear();
        QApplication::clipboard()->setText(c.pasted);
        // Checked in each row, because a box or a change of text in the row before must not have
        // taken the focus from the list.
        ASSERT_EQ(QApplication::focusWidget(), keys);
        testsupport::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();  // what the paste brings once it is in
        EXPECT_EQ(ddlb->text(), c.after);
        EXPECT_EQ(boxes.join(u'\n').toStdString(), c.told);
    }

    // An item past the limit, chosen, and text set by code stand whole; the
    // keys typed next beside them change nothing and are not told.
    ddlb->setLimit(8);
    // The item is 16 bytes long against a limit of 8: four for "999-" and twelve for the six
    // Chinese characters.
    ddlb->selectItem(1);
    EXPECT_EQ(ddlb->text(), QString::fromUtf8("999-中国国际航空"));
    ddlb->setText("abcdefghij");
    EXPECT_EQ(ddlb->text(), "abcdefghij");
    ddlb->lineEdit()->end(false);
    boxes.clear();
    testsupport::keyClick(keys, Qt::Key_X);
    EXPECT_EQ(ddlb->text(), "abcdefghij");
    testsupport::keyClick(keys, Qt::Key_Backspace);
    EXPECT_EQ(ddlb->text(), "abcdefghi") << "taking from it is never refused";
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(ControlsTest, ListBoxSelectionAndDirList)
{
    auto* lb = w->createControl<ListBox>("lb_1");
    lb->setMultiSelect(true);
    for (const char* s : {"b.txt", "a.txt", "c.txt"})
        lb->addItem(s);
    // The list box sorts by default too: "a.txt" was added second but is item 1.
    EXPECT_EQ(lb->itemText(1), "a.txt");
    EXPECT_EQ(lb->setState(1, true), 1);
    EXPECT_EQ(lb->setState(3, true), 1);
    EXPECT_EQ(lb->totalSelected(), 2);
    // With several items selected, this is the first of them. The state of an item that is not
    // selected is 0, and that of a number outside the list is -1.
    EXPECT_EQ(lb->selectedIndex(), 1);
    EXPECT_EQ(lb->state(2), 0);
    EXPECT_EQ(lb->state(4), -1);

    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    // Empty files, made just by opening them for writing. Two match "*.txt", one of them in upper
    // case, so the count below also shows that the pattern ignores letter case.
    for (const char* name : {"x.txt", "y.TXT", "z.dat"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto* label = w->createControl<StaticText>("st_dir");
    EXPECT_TRUE(lb->dirList(dir.path() + "/*.txt", 39, label));
    // The three items added at the start are gone: dirList() fills the list anew instead of adding
    // to it.
    EXPECT_EQ(lb->totalItems(), 2);
    EXPECT_EQ(label->text(), QDir(dir.path()).absolutePath());
    EXPECT_FALSE(lb->dirList(dir.path() + "/missing/*.*", 39));
}

// Tab -----------------------------------------------------------------------------------

TEST_F(ControlsTest, TabSelectionchangingCanKeepTheCurrentPage)
{
    auto* tab = w->createControl<Tab>("tab_1");
    tab->setSize(3000, 1500);  // wide enough for every caption: no tab behind the scroll buttons
    for (const char* name : {"tabpage_1", "tabpage_2", "tabpage_3"}) {
        auto* page = tab->createControl<TabPage>(name);
        page->setText(QString::fromLatin1(name).toUpper());
        page->setPictureName("DatabaseProfile!");
        page->setPowerTipText("tip");
    }
    QList<std::pair<int, int>> changing, changed;
    // The arguments are the current page and the wanted one, counted from 1. Returning 1 keeps the
    // current page, here whenever page 3 is wanted.
    tab->on("selectionchanging", [&](rt::Object*, const rt::Args& a) {
        changing.append({a.at(0).toLong(), a.at(1).toLong()});
        return Value(a.at(1).toLong() == 3 ? 1 : 0);
    });
    tab->on("selectionchanged", [&](rt::Object*, const rt::Args& a) {
        changed.append({a.at(0).toLong(), a.at(1).toLong()});
        return Value();
    });
    openWindow();
    EXPECT_EQ(tab->pageCount(), 3);
    EXPECT_EQ(tab->selectedTab(), 1);
    QTabBar* bar = tab->tabWidget()->tabBar();
    EXPECT_EQ(bar->tabText(1), "TABPAGE_2");

    // The tab bar counts from 0, so index 2 is page 3. The refusal must show in the control and in
    // the Qt widget alike, otherwise header and page would drift apart.
    testsupport::mouseClick(bar, bar->tabRect(2).center());
    EXPECT_EQ(tab->selectedTab(), 1);
    EXPECT_EQ(tab->tabWidget()->currentIndex(), 0);
    testsupport::mouseClick(bar, bar->tabRect(1).center());
    EXPECT_EQ(tab->selectedTab(), 2);
    // Both attempts ask first, but only the one that was let through is reported as changed.
    EXPECT_EQ(changing, (QList<std::pair<int, int>>{{1, 3}, {1, 2}}));
    EXPECT_EQ(changed, (QList<std::pair<int, int>>{{1, 2}}));

    // Selecting by code asks the same handler, and a refusal comes back as -1.
    EXPECT_EQ(tab->selectTab(3), -1);
    EXPECT_EQ(tab->selectTab(1), 1);
    EXPECT_EQ(changed.last(), std::make_pair(2, 1));

    // The operator's keys go through the same veto.
    bar->setFocus();
    // From page 1 the first Right goes to page 2; the second asks for page 3 and is refused.
    testsupport::keyClick(bar, Qt::Key_Right);
    testsupport::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(tab->selectedTab(), 2);

    tab->setTabPosition(Tab::Bottom);
    EXPECT_EQ(tab->tabWidget()->tabPosition(), QTabWidget::South);
    tab->page(3)->setVisible(false);
    EXPECT_FALSE(tab->tabWidget()->isTabVisible(2));
}

// The selected header's caption is drawn bolder than the same caption on
// another header, and no wider: the headers keep their regular widths.
TEST_F(ControlsTest, TabDrawsTheSelectedCaptionBold)
{
    auto* tab = w->createControl<Tab>("tab_1");
    for (const char* name : {"tabpage_1", "tabpage_2"})
        tab->createControl<TabPage>(name)->setText(QStringLiteral("航班信息"));
    openWindow();
    QTabBar* bar = tab->tabWidget()->tabBar();
    // Equal captions give equal headers, which makes their dark pixels comparable. The same check
    // after the switch to bold shows that the headers have not grown.
    ASSERT_EQ(bar->tabRect(0).size(), bar->tabRect(1).size());
    // Dark pixels of a header's caption (the header's frame drawn alike).
    auto ink = [bar](int index) {
        const QImage image = bar->grab(bar->tabRect(index)).toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 96;
        return n;
    };
    // Measured with regular captions as the base for the comparisons below: bold must add more
    // than a fifth to it, and a caption back in regular type must stay below a tenth more.
    const int selected = ink(0), other = ink(1);   // regular captions
    ASSERT_GT(other, 0);
    tab->setBoldSelectedText(true);
    EXPECT_GT(ink(0), selected + selected / 5);
    // Equal to the pixel, since the header that is not selected must not change at all.
    EXPECT_EQ(ink(1), other);
    EXPECT_EQ(bar->tabRect(0).size(), bar->tabRect(1).size());
    tab->selectTab(2);
    EXPECT_LT(ink(0), selected + selected / 10);
    EXPECT_GT(ink(1), other + other / 5);
    tab->setBoldSelectedText(false);
    EXPECT_LT(ink(1), other + other / 10);
}

// Tree view --------------------------------------------------------------------------------

TEST_F(ControlsTest, TreeViewFillsLazilyAndLetsExpandingAndSelectingBeRefused)
{
    auto* tv = w->createControl<TreeView>("tv_1");
    tv->addPicture("Custom039!");
    tv->addPicture("Custom050!");
    TreeViewItem root;
    root.label = QString::fromUtf8("公司员工");
    root.pictureIndex = root.selectedPictureIndex = 1;
    // Says that the item has children before there are any, so it can be expanded and asks for
    // them through itempopulate at that moment.
    root.children = true;
    // Parent 0 means the top level. Handles are given out in order from 1, so the two roots get 1
    // and 2 and the children made later 3 and 4.
    const qint64 r = tv->insertItemLast(0, root);
    TreeViewItem locked = root;
    locked.label = "locked";
    const qint64 l = tv->insertItemLast(0, locked);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(l, 2);

    int populated = 0;
    tv->on("itempopulate", [&](rt::Object*, const rt::Args& a) {
        ++populated;
        for (const char* dept : {"sales", "finance"}) {
            TreeViewItem child;
            child.label = dept;
            child.data = Value(QString::fromLatin1(dept).left(1));
            child.pictureIndex = 2;
            tv->insertItemLast(a.at(0).toLong(), child);
        }
        return Value();
    });
    // Refuses to expand the second root only; the first one opens as usual.
    tv->on("itemexpanding", [&](rt::Object*, const rt::Args& a) { return Value(a.at(0).toLong() == l ? 1 : 0); });
    openWindow();

    EXPECT_EQ(tv->expandItem(r), 1);
    EXPECT_EQ(populated, 1);
    EXPECT_EQ(tv->findItem(TreeView::ChildTreeItem, r), 3);
    EXPECT_EQ(tv->findItem(TreeView::NextTreeItem, 3), 4);
    EXPECT_EQ(tv->collapseItem(r), 1);
    EXPECT_EQ(tv->expandItem(r), 1);
    // Collapsing keeps the children, so opening the item again finds them and does not ask a
    // second time. Otherwise each opening would add the two departments once more.
    EXPECT_EQ(populated, 1);   // once per item
    TreeViewItem item;
    ASSERT_EQ(tv->getItem(4, item), 1);
    EXPECT_EQ(item.label, "finance");
    EXPECT_TRUE(item.data.same(Value("f")));
    // Levels count from 1 at the top, so a child of a root is at level 2.
    EXPECT_EQ(item.level, 2);

    EXPECT_EQ(tv->expandItem(l), -1);   // refused before any filling
    EXPECT_EQ(populated, 1);

    // Selecting by a click; the move to "finance" is refused.
    tv->on("selectionchanging", [&](rt::Object*, const rt::Args& a) { return Value(a.at(1).toLong() == 4 ? 1 : 0); });
    qint64 selected = 0;
    tv->on("selectionchanged", [&](rt::Object*, const rt::Args& a) {
        selected = a.at(1).toLong();
        return Value();
    });
    QTreeWidget* qt = tv->treeWidget();
    // The rectangle is in the viewport's coordinates, so the click below goes to the viewport. The
    // first root is open at this point, which gives its child a place on the screen.
    const QRect salesRect = qt->visualItemRect(qt->topLevelItem(0)->child(0));
    testsupport::mouseClick(qt->viewport(), salesRect.center());
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(tv->findItem(TreeView::CurrentTreeItem, 0), 3);
    // The handler sees the wanted item as its second argument and refuses handle 4, so the
    // selection stays at 3.
    EXPECT_EQ(tv->selectItem(4), -1);
    EXPECT_EQ(tv->findItem(TreeView::CurrentTreeItem, 0), 3);

    EXPECT_EQ(tv->deleteItem(r), 1);
    // Deleting the root took its children with it: handle 3 no longer names an item.
    EXPECT_EQ(tv->getItem(3, item), -1);
    EXPECT_EQ(tv->insertItemLast(0, "next"), 5);   // handles are never reused
}

// Buttons ------------------------------------------------------------------------------------

TEST_F(ControlsTest, EnterClicksTheFocusedButtonElseTheDefaultButton)
{
    auto* sle = w->createControl<SingleLineEdit>("sle_1");
    auto* ok = w->createControl<CommandButton>("cb_ok");
    ok->setDefault(true);
    ok->move(0, 200);
    auto* other = w->createControl<CommandButton>("cb_other");
    other->move(400, 200);
    auto* cancel = w->createControl<CommandButton>("cb_cancel");
    cancel->setCancel(true);
    cancel->move(800, 200);
    EXPECT_EQ(w->defaultButton(), ok);
    EXPECT_EQ(w->cancelButton(), cancel);
    EventLog log;
    log.watch(sle, "modified");
    for (rt::Object* b : {static_cast<rt::Object*>(ok), static_cast<rt::Object*>(other),
                          static_cast<rt::Object*>(cancel)})
        log.watch(b, "clicked");
    openWindow();

    sle->setFocus();
    testsupport::keyClicks(sle->widget(), "x");
    testsupport::keyClick(sle->widget(), Qt::Key_Return);
    // Enter in the edit first commits the text and then clicks the default button, so a clicked
    // handler already works with the committed text.
    EXPECT_EQ(log.entries, QStringList({"sle_1.modified", "cb_ok.clicked"}));

    log.entries.clear();
    other->setFocus();
    // The focused button answers Enter itself, so the default button stays out of it. Space clicks
    // it as well, and Escape goes to the cancel button wherever the focus is.
    testsupport::keyClick(other->widget(), Qt::Key_Return);
    testsupport::keyClick(other->widget(), Qt::Key_Space);
    testsupport::keyClick(other->widget(), Qt::Key_Escape);
    EXPECT_EQ(log.entries, QStringList({"cb_other.clicked", "cb_other.clicked", "cb_cancel.clicked"}));

    // A modified handler that moves the focus on answers that Enter: it
    // clicks nothing; the next Enter clicks the button it moved to.
    sle->on("modified", [&log, other](rt::Object*, const rt::Args&) {
        // A new handler for an event takes the place of the earlier one, here that of the log, so
        // it writes the entry itself; the lists below show the event once and not twice.
        log.entries << QStringLiteral("sle_1.modified");
        other->setFocus();
        return Value();
    });
    log.entries.clear();
    sle->setFocus();
    testsupport::keyClicks(sle->widget(), "y");
    testsupport::keyClick(sle->widget(), Qt::Key_Return);
    EXPECT_EQ(log.entries, QStringList({"sle_1.modified"}));
    EXPECT_EQ(QApplication::focusWidget(), other->widget());
    testsupport::keyClick(other->widget(), Qt::Key_Return);
    EXPECT_EQ(log.entries, QStringList({"sle_1.modified", "cb_other.clicked"}));

    // A keydown handler that takes Enter keeps the button from clicking.
    other->on("keydown", [](rt::Object*, const rt::Args& a) { return Value(a.at(0).toLong() == keys::Enter ? 1 : 0); });
    log.entries.clear();
    testsupport::keyClick(other->widget(), Qt::Key_Return);
    EXPECT_TRUE(log.entries.isEmpty());

    // Takes the role away without passing it on, so the window has no default button afterwards.
    ok->setDefault(false);
    EXPECT_EQ(w->defaultButton(), nullptr);
}

TEST_F(ControlsTest, CheckBoxToggleAndThirdStateAndRadioGroupsByGroupBox)
{
    auto* cbx = w->createControl<CheckBox>("cbx_1");
    auto* gb1 = w->createControl<GroupBox>("gb_1");
    gb1->move(0, 200);
    auto* gb2 = w->createControl<GroupBox>("gb_2");
    gb2->move(600, 200);
    QList<RadioButton*> radios;
    for (int i = 0; i < 4; ++i) {
        auto* rb = w->createControl<RadioButton>(QStringLiteral("rb_%1").arg(i + 1));
        // The first two buttons lie at x 20, within the first box, and the other two at 620,
        // within the second. All four belong to the window, so the grouping comes from the box
        // around them and not from their parent.
        rb->move(i < 2 ? 20 : 620, 250 + (i % 2) * 100);
        radios.append(rb);
    }
    int clicks = 0;
    cbx->on("clicked", [&](rt::Object*, const rt::Args&) {
        ++clicks;
        return Value();
    });
    openWindow();

    testsupport::mouseClick(cbx->widget());
    EXPECT_TRUE(cbx->isChecked());
    cbx->setFocus();
    testsupport::keyClick(cbx->widget(), Qt::Key_Space);
    EXPECT_FALSE(cbx->isChecked());
    EXPECT_EQ(clicks, 2);
    // The order of the clicks is checked, then the third state, then unchecked, so two clicks lead
    // to the third state. QCheckBox by itself would take the third state first. In the third state
    // isChecked() is false.
    cbx->setThreeState(true);
    testsupport::mouseClick(cbx->widget());
    testsupport::mouseClick(cbx->widget());
    EXPECT_TRUE(cbx->thirdState());
    EXPECT_FALSE(cbx->isChecked());
    testsupport::mouseClick(cbx->widget());
    EXPECT_FALSE(cbx->thirdState());

    // One button is set in each group; that both stay on until the click below shows that the
    // groups are separate.
    radios[0]->setChecked(true);
    radios[2]->setChecked(true);
    testsupport::mouseClick(radios[1]->widget());
    EXPECT_FALSE(radios[0]->isChecked());
    EXPECT_TRUE(radios[1]->isChecked());
    EXPECT_TRUE(radios[2]->isChecked());   // the other group is untouched
    testsupport::mouseClick(radios[1]->widget());
    EXPECT_TRUE(radios[1]->isChecked());   // a click never unchecks
}

TEST_F(ControlsTest, AGroupBoxNeverTakesTheMouseFromWhatItFrames)
{
    // Created before the box, created after it, and placed into it.
    auto* before = w->createControl<CommandButton>("cb_before");
    before->move(100, 200);
    auto* gb = w->createControl<GroupBox>("gb_1");
    gb->move(20, 100);
    // Large enough to cover all three buttons, so a box that took the mouse would keep the clicks
    // from them.
    gb->setSize(2000, 1000);
    auto* after = w->createControl<CommandButton>("cb_after");
    after->move(700, 200);
    // Created without a parent and then placed into the box, so it needs its name set by hand: the
    // log writes the object's name.
    auto* inside = rt::create<CommandButton>();
    inside->setObjectName(QStringLiteral("cb_inside"));
    inside->setParentVisual(gb);
    inside->move(1300, 100);
    EventLog log;
    for (CommandButton* cb : {before, after, inside})
        log.watch(cb, QStringLiteral("clicked"));
    openWindow();

    // As the mouse does: the widget on top at the point gets it.
    for (CommandButton* cb : {before, after, inside})
        testsupport::mouseClick(cb->widget());
    EXPECT_EQ(log.entries, QStringList({"cb_before.clicked", "cb_after.clicked", "cb_inside.clicked"}));
}

// Focus order, accelerators, mouse events ----------------------------------------------------------

TEST_F(ControlsTest, TabOrderAcceleratorsAndMouseEvents)
{
    auto* a = w->createControl<SingleLineEdit>("sle_a");
    auto* label = w->createControl<StaticText>("st_b");
    label->setText("&Name");
    auto* b = w->createControl<SingleLineEdit>("sle_b");
    auto* c = w->createControl<SingleLineEdit>("sle_c");
    // The tab orders differ from the order of creation, so Tab must follow the numbers: b, then c,
    // then a.
    a->setTabOrder(30);
    b->setTabOrder(10);
    c->setTabOrder(20);
    for (int i = 0; i < 3; ++i)
        static_cast<Visual*>(QList<Visual*>{a, b, c}[i])->move(0, 100 + i * 100);
    label->move(500, 0);
    openWindow();
    b->setFocus();
    testsupport::keyClick(b->widget(), Qt::Key_Tab);
    EXPECT_TRUE(c->hasFocus());
    testsupport::keyClick(c->widget(), Qt::Key_Tab);
    EXPECT_TRUE(a->hasFocus());

    // The label cannot take the focus itself. Qt gives Alt and the underlined letter of a label to
    // its buddy, so Alt+N has to end in the edit b.
    EXPECT_EQ(label->label()->buddy(), b->widget());
    testsupport::keyClick(a->widget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(b->hasFocus());

    // A static text reports presses, moves with the button held and releases
    // in units relative to itself (what splitter bars are built on).
    QStringList seen;
    for (const char* e : {"mousedown", "mousemove", "mouseup"}) {
        label->on(e, [&seen, e](rt::Object*, const rt::Args& args) {
            // The first argument tells the button, 1 while the left one is held and 0 once it is
            // released. The second is the position in units: 7 pixels are 32 units here and 14
            // pixels are 64.
            seen.append(QStringLiteral("%1 %2 %3").arg(e).arg(args.at(0).toLong()).arg(args.at(1).toLong()));
            return Value();
        });
    }
    QWidget* lw = label->widget();
    testsupport::mousePress(lw, QPoint(7, 2));
    testsupport::mouseMove(lw, QPoint(14, 2));
    testsupport::mouseRelease(lw, QPoint(14, 2));
    EXPECT_EQ(seen, QStringList({"mousedown 1 32", "mousemove 1 64", "mouseup 0 64"}));

    QList<int> size;
    a->on("resize", [&size](rt::Object*, const rt::Args& args) {
        // Width and height are the second and third arguments, in the same units that setSize()
        // takes.
        size = {int(args.at(1).toLong()), int(args.at(2).toLong())};
        return Value();
    });
    a->setSize(500, 100);
    EXPECT_EQ(size, QList<int>({500, 100}));
}

// Graph ----------------------------------------------------------------------------------------

TEST_F(ControlsTest, GraphDrawsPiesWithSharesAndColumnsPerSeries)
{
    auto* gr = w->createControl<Graph>("gr_1");
    gr->setGraphType(17);
    gr->setTitle(QString::fromUtf8("销量比例"));
    const int s = gr->addSeries("count");
    EXPECT_EQ(gr->addData(s, 3, "CA"), 1);
    EXPECT_EQ(gr->addData(s, 1, "MU"), 2);
    // value(0) gives a null pointer when the chart has no series, so a missing pie fails at the
    // check below and does not crash the test.
    auto* pie = qobject_cast<QPieSeries*>(gr->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    // The shares are worked out from the values: 3 of 3 + 1 is 75 percent and 1 of 4 is 25.
    EXPECT_EQ(pie->slices()[0]->label(), "75.00%");
    EXPECT_EQ(pie->slices()[1]->label(), "25.00%");
    EXPECT_EQ(gr->chart()->title(), QString::fromUtf8("销量比例"));

    gr->reset();
    gr->setGraphType(7);
    // The series use the same category names, so there are two categories and not six. The chart
    // holds them as one bar series with a set of bars for each name.
    for (const char* series : {"total", "domestic", "international"}) {
        const int n = gr->addSeries(series);
        gr->addData(n, 2, "CA");
        gr->addData(n, 1, "MU");
    }
    gr->categoryAxis().label = QString::fromUtf8("航空公司");
    // The axis label is assigned directly through the reference, so the graph is asked to take it
    // over before the chart is read.
    gr->update();
    auto* bars = qobject_cast<QBarSeries*>(gr->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->count(), 3);
    EXPECT_EQ(gr->categoryCount(), 2);
    // Series and point both count from 1, so this is the "MU" value of the second series. A series
    // that does not exist gives NaN, which cannot be mistaken for a value of 0.
    EXPECT_EQ(gr->getData(2, 2), 1.0);
    EXPECT_TRUE(std::isnan(gr->getData(4, 1)));
    EXPECT_EQ(gr->chart()->axes(Qt::Horizontal).value(0)->titleText(), QString::fromUtf8("航空公司"));

    // Lines: the value axis reaches the highest value of every series, not
    // only the first one's.
    gr->reset();
    gr->setGraphType(12);
    // The two series share only one month and the highest value, 7, is in the second, so an axis
    // fitted to the first alone would end near 1.
    const int ca = gr->addSeries("CA");
    gr->addData(ca, 1, "2月");
    gr->addData(ca, 0, "3月");
    const int mu = gr->addSeries("MU");
    gr->addData(mu, 3, "2月");
    gr->addData(mu, 7, "4月");
    auto* values = qobject_cast<QValueAxis*>(gr->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(values, nullptr);
    EXPECT_LE(values->min(), 0.0);
    EXPECT_GE(values->max(), 7.0);
}

// A line needs two points: a series of one point (one period, or one
// airline's only month among several) shows as a marker, on a line graph
// and on an area graph alike; a series of two points stays a plain line.
TEST_F(ControlsTest, GraphShowsASeriesOfOnePoint)
{
    openWindow();
    auto* gr = w->createControl<Graph>("gr_1");
    gr->setSize(2000, 1600);
    for (const int type : {12, 1}) {
        SCOPED_TRACE(type);
        gr->reset();
        gr->setGraphType(type);
        const int ca = gr->addSeries("CA");
        gr->addData(ca, 2, QString::fromUtf8("4月"));
        // The check below looks at what the chart view draws, so the graph must really be on the
        // screen.
        ASSERT_TRUE(gr->widget()->isVisible());
        QChart* chart = gr->chart();
        ASSERT_EQ(chart->series().size(), 1);
        // The first category lies at x 0, so the single point with the value 2 is looked for at
        // (0, 2).
        EXPECT_TRUE(testsupport::chartShowsPoint(gr->chartView(), chart->series()[0], QPointF(0, 2)));

        gr->addData(ca, 3, QString::fromUtf8("5月"));
        // Fetched again after the data changed, so the checks look at the chart that is shown now
        // and not at one from before.
        chart = gr->chart();
        EXPECT_TRUE(testsupport::chartShowsPoint(gr->chartView(), chart->series()[0], QPointF(0, 2)));
        // Only the line graph has a line series here; on an area graph the cast may give null and
        // this check is left out.
        if (auto* line = qobject_cast<QLineSeries*>(chart->series()[0]))
            EXPECT_FALSE(line->pointsVisible());
    }
}

// Appearance ------------------------------------------------------------------------------------

TEST(Appearance, FontsColoursPicturesAndPointers)
{
    EXPECT_EQ(installedFamily(QString::fromUtf8("宋体")), "Noto Sans CJK SC");
    // A negative size is in points and a positive one in pixels: -9 gives 9 points, while 12
    // further down gives 12 pixels.
    const QFont song = platformFont(QString::fromUtf8("宋体"), -9);
    EXPECT_EQ(song.pointSizeF(), 9.0);
    // QFontInfo tells the font that is really used, so this fails when the family is named but not
    // installed.
    EXPECT_EQ(QFontInfo(song).family(), "Noto Sans CJK SC");
    EXPECT_EQ(platformFont("Arial", -10, 700).weight(), QFont::Bold);
    EXPECT_EQ(platformFont("Arial", 12).pixelSize(), 12);

    // Red is the lowest byte: 160 + 160 * 256 + 164 * 65536 = 10789024. colorFromNumber() takes
    // the number apart again in the same order.
    EXPECT_EQ(rgb(160, 160, 164), 10789024);
    EXPECT_EQ(colorFromNumber(rgb(0, 0, 255)), QColor(0, 0, 255));

    for (const char* name : {"Continue!", "Exit!", "Preferences!", "DatabaseProfile!", "Custom039!", "Custom090!"}) {
        EXPECT_TRUE(isStockPicture(name)) << name;
        EXPECT_FALSE(picture(name, 24).isNull()) << name;
    }
    // A name that ends in "!" but is not known still gives a picture, so a button does not lose
    // its place for one. A file that does not exist gives an empty picture instead.
    EXPECT_FALSE(picture("NoSuchStock!", 16).isNull());   // a placeholder
    EXPECT_TRUE(picture("/no/such/file.bmp", 16).isNull());

    EXPECT_EQ(pointerCursor("HourGlass!").shape(), Qt::WaitCursor);
    EXPECT_EQ(pointerCursor("Hand!").shape(), Qt::PointingHandCursor);
    EXPECT_EQ(pointerCursor("SizeWE!").shape(), Qt::SizeHorCursor);
    EXPECT_EQ(pointerCursor("unknown").shape(), Qt::ArrowCursor);
    // Returns the pointer that was set before, so a caller can put it back afterwards. Going back
    // to the arrow takes the override cursor away altogether, and none is left for the tests that
    // follow.
    EXPECT_EQ(setPointer("HourGlass!"), "Arrow!");
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(setPointer("Arrow!"), "HourGlass!");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ControlsTest, DrawingObjectsTakeTheirRectangle)
{
    auto* ln = w->createControl<Line>("ln_1");
    ln->setLineThickness(0);
    ln->setPoints(100, 400, 500, 80);
    // The line runs from x 100 to 500. Its rectangle takes in one pixel more on either side, so it
    // starts one pixel before 100 and is 400 units and two pixels wide.
    EXPECT_EQ(ln->x(), 100 - pixelsToUnitsX(1));
    EXPECT_EQ(ln->width(), 400 + 2 * pixelsToUnitsX(1));
    // The rectangle around a slanted line covers far more than the line, so the mouse must pass
    // through to the controls under it.
    EXPECT_TRUE(ln->widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
    auto* rect = w->createControl<Rectangle>("r_1");
    rect->setFillColor(colors::Transparent);
    openWindow();
    EXPECT_EQ(ln->widget()->geometry().left(), unitsToPixelsX(ln->x()));
}

// A control's widget names its control (what a press answers asks it) only
// while the control lives: the widget of a destroyed control, still waiting
// for its deletion, names none, so no press can reach a control that is gone.
TEST_F(ControlsTest, AWidgetWaitingForItsDeletionNamesNoControl)
{
    auto* edit = w->createControl<SingleLineEdit>("sle_gone");
    // A QPointer turns null when its widget is deleted, so the test can tell a widget that still
    // waits for its deletion from one that is already gone.
    const QPointer<QWidget> peer = edit->widget();
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->property("rtPeerOf").value<QObject*>(), static_cast<QObject*>(edit));
    ASSERT_TRUE(rt::destroy(edit));
    ASSERT_TRUE(peer) << "the widget is deleted later, once control is back in the event loop";
    // An invalid value means that the property is gone, not merely null, so nobody can read a
    // stale pointer from the widget in the time before its deletion.
    EXPECT_FALSE(peer->property("rtPeerOf").isValid()) << "the widget still names the destroyed control";
}
