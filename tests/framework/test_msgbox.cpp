// The framework message box on real windows, driven by real key and mouse
// events: the captions and answers of each button style, the default
// button (Enter, Esc, the close box), keys typed ahead, the time-out, the
// picture, the text shown whole and its scroll bar, the copy, save and print
// buttons, the message-box family's forms and the control bases the box is
// built from.
#include "framework-ext/n_base.h"
#include "framework-ext/n_msgattributes.h"
#include "framework-ext/u_gb.h"
#include "framework-ext/u_lv.h"
#include "framework-ext/u_mle.h"
#include "framework-ext/w_msgbox.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "runtime/ui/inputclock.h"
#include "runtime/ui/misc.h"
#include "runtime/ui/printjob.h"
#include "runtime/ui/windows.h"
#include "support/layoutcheck.h"
#include "support/shown.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"
#include "support/wholebox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Button;
using rt::Icon;

namespace {

using testsupport::click;

// The driver of the running MsgBox test: steps wait for a modal window to
// show while the code under test blocks.
testsupport::UiDriver* g_ui = nullptr;

void when(std::function<bool()> ready, std::function<void()> action)
{
    g_ui->when(std::move(ready), std::move(action));
}

QList<qarn_w_msgbox*> openBoxes()
{
    QList<qarn_w_msgbox*> boxes;
    for (Window* w : openWindows())
        if (auto* b = qobject_cast<qarn_w_msgbox*>(w))
            boxes << b;
    return boxes;
}

// Runs `action` on the newest message box once `depth` boxes are open and
// the newest shows and is active.
void onBox(std::function<void(qarn_w_msgbox*)> action, int depth = 1)
{
    when(
        [depth] {
            const QList<qarn_w_msgbox*> boxes = openBoxes();
            if (boxes.size() != depth)
                return false;
            QWidget* peer = boxes.constLast()->widget();
            return peer && peer->isVisible() && testsupport::isActive(peer);
        },
        [action] { action(openBoxes().constLast()); });
}

QList<u_cb*> answerButtons(qarn_w_msgbox* box) { return {box->cb_1, box->cb_2, box->cb_3}; }

// Asks the sale entry's question on a repeated passenger name (是 否, 否 the
// default, with the save button) and gives the answer.
qint16 askDuplicateName()
{
    auto* attributes = rt::create<n_msgattributes>();
    attributes->is_text = "乘客姓名重复！\r\n重复位置：第1行，\r\n是否许可？";
    attributes->ie_icon = Icon::Question;
    attributes->ie_buttonstyle = Button::YesNo;
    attributes->ii_default = 2;
    attributes->ib_save = true;
    openWithParm("w_msgbox", rt::Value(static_cast<rt::Object*>(attributes)));
    const qint16 answer = attributes->ii_buttonclicked;
    rt::destroy(attributes);
    return answer;
}

// Another window is active, and meanwhile the focus is recorded on the
// save button, where the desktop activating the box again would bring it
// back; then the box is active again.
bool activateAgain(qarn_w_msgbox* box)
{
    QWidget other(box->widget(), Qt::Window);
    testsupport::showActive(&other);
    box->cb_save->widget()->setFocus();
    other.hide();
    return testsupport::makeActive(box->widget());
}

// The clerk reads the box before answering it with a key: a key stamped
// within half a second of the box's activation (or of the keys typed on
// before that) is one typed ahead of it and does nothing there. Returns once
// the window system's clock is past that, as the clerk's next key is.
void readBox()
{
    constexpr quint64 kReadingMs = 500;
    const quint64 seen = rt::ui::inputClock().now();   // at the activation or after it
    if (seen == 0)
        return;   // no stamped input yet: no key counts as typed ahead
    EXPECT_TRUE(QTest::qWaitFor([seen] { return rt::ui::inputClock().now() > seen + kReadingMs; }, 30000))
        << "the input clock stands still";
}

class MsgBox : public TempFolderTest {
protected:
    void setUpFixture() override
    {
        TempFolderTest::setUpFixture();
        carrier = rt::create<n_base>();
        g_ui = &ui;
    }
    void TearDown() override
    {
        g_ui = nullptr;
        rt::destroy(carrier);
    }

    n_base* carrier = nullptr;
    // Also closes a box or dialog that a failing test left open, so the run
    // goes on.
    testsupport::UiDriver ui;
};

}  // namespace

TEST_F(MsgBox, EachButtonStyleShowsItsCaptionsAndAnswersWithTheButtonsNumber)
{
    struct Case {
        Button style;
        qint16 defaultButton;
        QStringList captions;
        QList<int> xs;
        int madeDefault;   // 0: none
    };
    const Case cases[] = {
        {Button::OK, 2, {"确定"}, {667}, 1},
        {Button::OKCancel, 2, {"确定", "取消"}, {514, 821}, 2},
        {Button::RetryCancel, 0, {"重试", "取消"}, {514, 821}, 1},
        {Button::YesNo, 1, {"是", "否"}, {514, 821}, 1},
        {Button::YesNoCancel, 3, {"是", "否", "取消"}, {360, 667, 974}, 3},
        {Button::AbortRetryIgnore, 2, {"放弃", "重试", "忽略"}, {360, 667, 974}, 2},
        {static_cast<Button>(7), 1, {"1", "2", "3"}, {360, 667, 974}, 0},
    };
    for (const Case& c : cases) {
        for (int press = 1; press <= c.captions.size(); ++press) {
            SCOPED_TRACE(c.captions.join(' ').toStdString() + " pressing " + std::to_string(press));
            onBox([&](qarn_w_msgbox* box) {
                QStringList shown;
                QList<int> xs;
                for (u_cb* b : answerButtons(box)) {
                    if (b->isVisible()) {
                        shown << b->text();
                        xs << b->x();
                        EXPECT_EQ(b->y(), 496);
                    }
                }
                EXPECT_EQ(shown, c.captions);
                EXPECT_EQ(xs, c.xs);
                u_cb* made = c.madeDefault ? answerButtons(box)[c.madeDefault - 1] : nullptr;
                EXPECT_EQ(box->defaultButton(), made);
                if (made) {
                    EXPECT_TRUE(made->hasFocus());
                }
                click(answerButtons(box)[press - 1]);
            });
            EXPECT_EQ(carrier->of_messagebox("提示信息", "请选择", Icon::Question, c.style, c.defaultButton), press);
        }
    }
}

TEST_F(MsgBox, ClosingWithoutAnAnswerGivesTheDefaultButton)
{
    enum How { Enter, Escape, CloseBox };
    struct Case {
        How how;
        Button style;
        qint16 defaultButton;
        qint16 expected;
    };
    const Case cases[] = {
        {Enter, Button::YesNoCancel, 3, 3},    // Enter presses the default button
        {Enter, Button::OKCancel, 2, 2},
        {Enter, Button::OK, 2, 1},             // the one button is the default whatever the caller says
        {Escape, Button::YesNo, 2, 2},
        {CloseBox, Button::OK, 2, 2},          // not a button: the caller's default comes back
        {CloseBox, Button::OKCancel, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.how) * 100 + c.defaultButton);
        onBox([&](qarn_w_msgbox* box) {
            EXPECT_FALSE(box->of_is_timerclosesvr());   // no time-out asked for
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            if (c.how != CloseBox)
                readBox();
            switch (c.how) {
            case Enter: testsupport::keyClick(focused, Qt::Key_Return); break;
            case Escape: testsupport::keyClick(focused, Qt::Key_Escape); break;
            case CloseBox: box->widget()->window()->close(); break;
            }
        });
        EXPECT_EQ(carrier->of_messagebox("提示信息", "关闭", Icon::Information, c.style, c.defaultButton), c.expected);
    }
}

TEST_F(MsgBox, KeysStartFromTheDefaultButton)
{
    // One Tab goes on from the default button, Shift+Tab comes back and
    // Enter answers with it.
    struct Case {
        Button style;
        qint16 defaultButton;
        qint16 expected;
        QString afterTab;
    };
    const Case cases[] = {
        {Button::OK, 1, 1, "裁剪板"},        {Button::OKCancel, 2, 2, "裁剪板"},
        {Button::RetryCancel, 1, 1, "取消"}, {Button::YesNo, 2, 2, "裁剪板"},
        {Button::YesNoCancel, 2, 2, "取消"}, {Button::AbortRetryIgnore, 3, 3, "裁剪板"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style) * 10 + c.defaultButton);
        onBox([&](qarn_w_msgbox* box) {
            QWidget* made = answerButtons(box)[c.expected - 1]->widget();
            ASSERT_EQ(testsupport::focus(), made);
            readBox();
            testsupport::keyClick(Qt::Key_Tab);
            auto* next = qobject_cast<QPushButton*>(testsupport::focus());
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->text(), c.afterTab);
            testsupport::keyClick(Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_EQ(testsupport::focus(), made);
            testsupport::keyClick(Qt::Key_Return);
        });
        EXPECT_EQ(carrier->of_messagebox("提示信息", "键", Icon::Question, c.style, c.defaultButton), c.expected);
    }
}

TEST_F(MsgBox, EachActivationFocusesTheDefaultButtonUntilTheOperatorActs)
{
    // The box is active, then another window is, then the box again
    // (activateAgain). Before the operator's first key the default
    // answer button takes it, so Enter answers 否; after a Tab of the
    // operator's, the focus stays where the operator put it.
    for (const bool tabbed : {false, true}) {
        SCOPED_TRACE(tabbed);
        onBox([&](qarn_w_msgbox* box) {
            ASSERT_EQ(testsupport::focus(), box->cb_2->widget());
            readBox();
            if (tabbed) {
                testsupport::keyClick(Qt::Key_Tab);
                ASSERT_EQ(testsupport::focus(), box->cb_save->widget());
            }
            ASSERT_TRUE(activateAgain(box));
            const bool kept = testsupport::focus() == (tabbed ? box->cb_save : box->cb_2)->widget();
            EXPECT_TRUE(kept);
            // Enter on the save button would open its dialog.
            testsupport::keyClick(kept && !tabbed ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_EQ(askDuplicateName(), 2);
    }
}

TEST_F(MsgBox, KeysTypedBeforeTheBoxWasActiveDoNotActInIt)
{
    // The clerk leaves a grid cell with Tab, stamped 1000 by the window
    // system, and types on; the box becomes active 270 ms later. A letter
    // and a Tab pressed before that, and a Tab pressed 80 ms after it (too
    // soon to have read the box), do nothing in the box and are not the
    // operator's acting: the next activation still gives 否 the focus, and
    // Enter pressed after a pause answers 否. A Tab pressed once the box
    // could be read moves the focus on.
    rt::ui::InputClock& clock = rt::ui::inputClock();
    qint64 elapsed = 0;
    clock.setMonotonic([&elapsed] { return elapsed; });
    const auto restore = qScopeGuard([&clock] { clock.setMonotonic({}); });
    constexpr quint64 left = 1000;
    for (const bool typedAhead : {true, false}) {
        SCOPED_TRACE(typedAhead);
        elapsed = 0;
        clock.record(left);   // the Tab leaving the cell, dispatched now
        elapsed = 270;
        onBox([&](qarn_w_msgbox* box) {
            ASSERT_EQ(testsupport::focus(), box->cb_2->widget());
            if (!typedAhead) {
                testsupport::keyClickAt(left + 800, left + 830, Qt::Key_Tab);
                EXPECT_EQ(testsupport::focus(), box->cb_save->widget());
                testsupport::keyClick(Qt::Key_Escape);
                return;
            }
            testsupport::keyClickAt(left + 60, left + 90, Qt::Key_A);
            testsupport::keyClickAt(left + 150, left + 180, Qt::Key_Tab);
            testsupport::keyClickAt(left + 350, left + 380, Qt::Key_Tab);
            ASSERT_EQ(testsupport::focus(), box->cb_2->widget());
            ASSERT_TRUE(activateAgain(box));
            ASSERT_EQ(testsupport::focus(), box->cb_2->widget());
            testsupport::keyClickAt(left + 1000, left + 1030, Qt::Key_Return);
        });
        EXPECT_EQ(askDuplicateName(), 2);
    }
}

TEST_F(MsgBox, AClerksSteadyBurstNeverReachesTheToolButtons)
{
    // The clerk leaves the passenger's cell with Tab (stamped 1000) and
    // types on at a steady pace, the office's keys again and again (Tab,
    // the airline, Tab, a ticket number, Tab, Tab, Enter), while the box
    // becomes active 270 ms later, until 1.5 s past that. None of it acts:
    // 否 keeps the focus, no tool button is reached, nothing is answered.
    // After a pause the keys act at once, however quick: Tab goes on to the
    // save button, Shift+Tab comes back and Enter answers 否.
    rt::ui::InputClock& clock = rt::ui::inputClock();
    qint64 elapsed = 0;
    clock.setMonotonic([&elapsed] { return elapsed; });
    const auto restore = qScopeGuard([&clock] { clock.setMonotonic({}); });
    constexpr quint64 left = 1000;
    constexpr quint64 activated = left + 270;
    const QString burst = QStringLiteral("\t999\t7841234567890\t\t\r");
    bool dialogOpened = false;
    g_ui->onFileDialog([&dialogOpened](QFileDialog* dialog) {
        dialogOpened = true;
        dialog->reject();
    });
    for (const quint64 pace : {80, 100, 150}) {
        SCOPED_TRACE(pace);
        elapsed = 0;
        clock.record(left);   // the Tab leaving the cell, dispatched now
        elapsed = activated - left;
        onBox([&](qarn_w_msgbox* box) {
            QPointer<qarn_w_msgbox> open(box);
            const auto typeOn = [&] {
                quint64 at = left;
                for (qsizetype i = 0; at <= activated + 1500; ++i) {
                    at += pace;
                    const QChar c = burst.at(i % burst.size());
                    const Qt::Key key = c == '\t' ? Qt::Key_Tab : (c == '\r' ? Qt::Key_Return : Qt::Key(c.unicode()));
                    testsupport::keyClickAt(at, at + 30, key);
                    ASSERT_TRUE(open && rt::isValid(open.data())) << "answered by key " << i;
                    ASSERT_EQ(testsupport::focus(), box->cb_2->widget()) << "moved by key " << i;
                }
                at += 600;
                testsupport::keyClickAt(at, at + 30, Qt::Key_Tab);
                EXPECT_EQ(testsupport::focus(), box->cb_save->widget());
                testsupport::keyClickAt(at + 60, at + 90, Qt::Key_Tab, Qt::ShiftModifier);
                ASSERT_EQ(testsupport::focus(), box->cb_2->widget());
                testsupport::keyClickAt(at + 120, at + 150, Qt::Key_Return);
            };
            typeOn();
            if (open && rt::isValid(open.data()))  // failed: the run goes on
                rt::ui::close(open.data());
        });
        EXPECT_EQ(askDuplicateName(), 2);
        EXPECT_FALSE(dialogOpened);
    }
}

TEST_F(MsgBox, TimeOutClosesTheBoxWithTheDefaultButton)
{
    struct Case {
        std::function<qint16(qarn_base&)> call;
        qint16 expected;
    };
    const Case cases[] = {
        {[](qarn_base& o) { return o.of_messagebox("提示信息", "一秒", 1); }, 1},
        {[](qarn_base& o) { return o.of_messagebox("提示信息", "一秒", Icon::Question, Button::YesNoCancel, 2, 1); }, 2},
    };
    for (const Case& c : cases) {
        bool timing = false;
        onBox([&](qarn_w_msgbox* box) { timing = box->of_is_timerclosesvr(); });
        EXPECT_EQ(c.call(*carrier), c.expected);
        EXPECT_TRUE(timing);
        EXPECT_TRUE(openBoxes().isEmpty());
    }
}

TEST_F(MsgBox, PictureFollowsTheIcon)
{
    struct Case {
        Icon icon;
        int picture;   // 0: none
    };
    const Case cases[] = {{Icon::Information, 1}, {Icon::StopSign, 2}, {Icon::Exclamation, 3},
                          {Icon::Question, 4},    {Icon::None, 0},     {static_cast<Icon>(9), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        onBox([&](qarn_w_msgbox* box) {
            EXPECT_EQ(box->width(), 1582);
            EXPECT_EQ(box->height(), 688);
            EXPECT_EQ(box->text(), "标题");
            EXPECT_TRUE(box->topMost());
            if (c.picture) {
                EXPECT_TRUE(box->lv_bmp->isVisible());
                EXPECT_EQ(box->lv_bmp->x(), -7);
                EXPECT_EQ(box->lv_bmp->totalItems(), 1);
                EXPECT_EQ(box->lv_bmp->itemPictureIndex(1), c.picture);
                EXPECT_EQ(box->lv_bmp->itemLabel(1), "item");
            } else {
                EXPECT_FALSE(box->lv_bmp->isVisible());
                EXPECT_EQ(box->lv_bmp->x(), 23);
            }
            click(box->cb_1);
        });
        EXPECT_EQ(carrier->of_messagebox("标题", "图", c.icon), 1);
    }
}

TEST_F(MsgBox, TextShowsWholeAndGetsAScrollBarPastFiveLines)
{
    // The scroll bar's switch is on past five lines. The text area grows,
    // and with it the box's foot and the answer buttons, until the whole
    // text shows: a question is never below the fold and the layout check
    // finds nothing cut. Only a text taller than the screen holds scrolls,
    // in a box as tall as the screen. So it is for a box opened alone and
    // for one opened over the program's window (a box with a parent), and
    // under a window manager the box's window as placed and framed lies
    // within the screen, its text shows whole without a scroll bar and its
    // buttons lie inside it.
    const QString longParagraph = QString(300, QChar(0x7968));   // wraps onto many lines
    const QString childFares = QStringLiteral("订座记录含儿童、婴儿票价，与成人票价不同。\r\n"
                                              "按“所有”导入，票面一律按成人票价填写。\r\n"
                                              "请按旅客类型分别导入。是否仍按成人票价填写？");
    QStringList numbers;
    for (int i = 1; i <= 200; ++i)
        numbers << QString::number(i);
    struct Case {
        QString text;
        bool scrollBar;
        bool fitsTheScreen;
    };
    const Case cases[] = {
        {"一行", false, true},
        {"1\r\n2\r\n3\r\n4\r\n5", false, true},
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6", true, true},
        {childFares, true, true},
        {longParagraph, true, true},
        // A print failure naming a long file: words longer than a line,
        // which the edit breaks anywhere.
        {testsupport::kLongPathFailure, true, true},
        {testsupport::kLongPathFailure + "\r\n" + testsupport::kLongPathFailure, true, true},
        // The database-error box of a failed save: ten lines.
        {testsupport::kDatabaseErrorText, true, true},
        {numbers.join("\r\n"), true, false},
    };
    for (const bool parented : {false, true}) {
        std::unique_ptr<Window, void (*)(Window*)> main(nullptr, [](Window* w) {
            if (rt::isValid(w)) {
                close(w);
                rt::destroy(w);
            }
        });
        if (parented) {
            main.reset(rt::create<Window>());
            main->setText("票务管理系统");
            ASSERT_EQ(open(main.get()), 1);
            ASSERT_TRUE(testsupport::makeActive(main->widget()));
            ASSERT_TRUE(testsupport::placedByDesktop(main->widget()));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE((parented ? "over a window: " : "alone: ") + c.text.left(20).toStdString());
            // The box opens over the window active then (under a window
            // manager the window is active again a moment after the last box
            // closed).
            if (parented)
                ASSERT_TRUE(testsupport::makeActive(main->widget()));
            onBox([&](qarn_w_msgbox* box) {
                EXPECT_EQ(box->mle_message->text(), c.text);
                EXPECT_TRUE(box->mle_message->displayOnly());
                EXPECT_EQ(box->mle_message->vScrollBar(), c.scrollBar);
                QWidget* frame = box->widget()->window();
                EXPECT_EQ(frame->parentWidget() != nullptr, parented);
                const int grown = box->height() - 688;
                EXPECT_GE(grown, 0);
                EXPECT_EQ(box->mle_message->height(), 372 + grown);
                for (u_cb* b : answerButtons(box))
                    EXPECT_EQ(b->y(), 496 + grown);
                ASSERT_TRUE(testsupport::placedByDesktop(frame));
                // The window is as big as the box asks, whatever a parent.
                EXPECT_EQ(frame->size(), QSize(unitsToPixelsX(box->width()), unitsToPixelsY(box->height())));
                QList<QWidget*> buttons;
                for (QPushButton* b : frame->findChildren<QPushButton*>())
                    if (b->isVisibleTo(frame))
                        buttons << b;
                QPlainTextEdit* edit = box->mle_message->textEdit();
                const QStringList onScreen = testsupport::eventuallyWhole([&] {
                    QStringList faults = testsupport::wholeBoxFaults(frame, edit, buttons);
                    if (!c.fitsTheScreen)  // scrolls, in a box as tall as the screen holds
                        faults.removeIf(
                            [](const QString& f) { return f.startsWith("the text") || f.startsWith("the last line"); });
                    return faults;
                });
                EXPECT_TRUE(onScreen.isEmpty()) << onScreen.join('\n').toStdString();
                // The picture's list is moved 30 units left, to x -7: its blank
                // edge, not the picture, lies past the box's.
                QStringList faults = testsupport::layoutFaults(box);
                faults.removeAll(QStringLiteral("lv_bmp: reaches outside w_msgbox"));
                const bool scrolls = edit->verticalScrollBar()->isVisible();
                if (c.fitsTheScreen) {
                    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
                    EXPECT_FALSE(scrolls);
                } else {
                    ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
                    EXPECT_TRUE(faults[0].startsWith("mle_message: the text")) << faults[0].toStdString();
                    EXPECT_TRUE(scrolls);
                    // As tall as the screen holds (offscreen, less the frame
                    // the box keeps room for).
                    const QRect area = frame->screen()->availableGeometry();
                    EXPECT_GT(testsupport::frameOnScreen(frame).height(), area.height() * 9 / 10);
                }
                if (c.text == testsupport::kLongPathFailure)
                    testsupport::desktopShot(frame,
                                             parented ? "msgbox-long-path-over-window.png" : "msgbox-long-path.png");
                click(box->cb_1);
            });
            EXPECT_EQ(carrier->of_messagebox("提示信息", c.text), 1);
        }
    }
}

TEST_F(MsgBox, ToolButtonsFollowTheirSwitches)
{
    // The family always offers them.
    onBox([](qarn_w_msgbox* box) {
        for (u_cb* b : {box->cb_copy, box->cb_save, box->cb_print})
            EXPECT_TRUE(b->isVisible() && b->isEnabled() && b->widget()->isVisible()) << b->text().toStdString();
        click(box->cb_1);
    });
    EXPECT_EQ(carrier->of_messagebox("提示信息", "工具"), 1);

    // Opened with its switches off, the box shows none of them; the answer
    // goes into the object it was given.
    auto* attributes = rt::create<n_msgattributes>();
    attributes->is_text = "无工具";
    attributes->ie_buttonstyle = Button::YesNo;
    onBox([](qarn_w_msgbox* box) {
        for (u_cb* b : {box->cb_copy, box->cb_save, box->cb_print})
            EXPECT_FALSE(b->isVisible() || b->isEnabled() || b->widget()->isVisible()) << b->text().toStdString();
        click(box->cb_2);
    });
    openWithParm("w_msgbox", rt::Value(static_cast<rt::Object*>(attributes)));
    EXPECT_EQ(attributes->ii_buttonclicked, 2);
    rt::destroy(attributes);
}

TEST_F(MsgBox, CopyPutsTheTextOnTheClipboardAndKeepsTheBoxOpen)
{
    setClipboardText("旧内容");
    onBox([](qarn_w_msgbox* box) {
        click(box->cb_copy);
        EXPECT_EQ(clipboardText(), "第一行\n第二行 text");
        EXPECT_TRUE(box->mle_message->selectedText().isEmpty());
        EXPECT_EQ(box->mle_message->textEdit()->textCursor().position(), 0);
        click(box->cb_copy);   // again: the same
        EXPECT_EQ(clipboardText(), "第一行\n第二行 text");
        click(box->cb_2);
    });
    EXPECT_EQ(carrier->of_messagebox("提示信息", "第一行\r\n第二行 text", Icon::Information, Button::OKCancel, 1), 2);
}

namespace {

// Presses the box's save button and answers the save dialog with `typed`
// (a full path), or cancels it when `typed` is empty. Returns once the
// button's work is over; `question` runs on a box that the saving opens
// meanwhile (the overwrite question, the failure message).
void pressSave(qarn_w_msgbox* box, const QString& typed, std::function<void(qarn_w_msgbox*)> question = {})
{
    g_ui->onFileDialog([typed](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select File");
        EXPECT_EQ(dialog->nameFilters(), QStringList({"Text Files (*.TXT *.txt)", "All Files (*)"}));
        if (typed.isEmpty()) {
            testsupport::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        // As the operator does it: go to the folder, type the name and
        // press Enter once the dialog takes the name. The dialog reads the
        // folder in the background: a file of that name there shows in its
        // list first, then typing the name brings up the files it begins.
        const QFileInfo target(typed);
        dialog->setDirectory(target.absolutePath());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        if (target.exists())
            testsupport::waitForFileInDialog(dialog, target.fileName());
        name->clear();
        testsupport::keyClicks(name, target.fileName());
        testsupport::pressSave(dialog);
    });
    if (question)
        onBox(question, 2);
    click(box->cb_save);
}

}  // namespace

TEST_F(MsgBox, SaveWritesTheTextAsOneLineAndAsksBeforeReplacingAFile)
{
    const QString text = QStringLiteral("航班\r\nCA1234 已满");
    const QByteArray written = rt::toGbk(text) + "\r\n";
    const QString file = path("note.TXT");
    const QString old = path("old.txt");
    put(old, "old contents");
    const QString locked = path("locked.txt");
    put(locked, "locked contents");
    ASSERT_TRUE(rt::setReadOnly(locked, true));

    onBox([&](qarn_w_msgbox* box) {
        // A new file: the default extension is added, nothing is asked.
        pressSave(box, path("note"));
        EXPECT_EQ(get(file), written);

        // Cancelled: nothing written.
        const QStringList files = QDir(dir_.path()).entryList(QDir::Files);
        pressSave(box, QString());
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), files);

        // An existing file: declined with Enter on the default "取消", then
        // accepted with "确定".
        pressSave(box, old, [&](qarn_w_msgbox* q) {
            EXPECT_EQ(q->text(), "提示信息");
            EXPECT_EQ(q->mle_message->text(), "文件：" + old + "已经存在！！\r\n\r\n是否覆盖？");
            EXPECT_EQ(q->lv_bmp->itemPictureIndex(1), 4);
            EXPECT_EQ(q->cb_1->text(), "确定");
            EXPECT_EQ(q->cb_2->text(), "取消");
            EXPECT_TRUE(q->cb_2->hasFocus());
            readBox();
            testsupport::keyClick(Qt::Key_Return);
        });
        EXPECT_EQ(get(old), "old contents");
        pressSave(box, old, [](qarn_w_msgbox* q) { click(q->cb_1); });
        EXPECT_EQ(get(old), written);

        // A file that cannot be written: the failure is reported with why,
        // and the file keeps its contents.
        QString failure;
        pressSave(box, locked, [&](qarn_w_msgbox* q) {
            click(q->cb_1);   // replace it
            onBox(
                [&](qarn_w_msgbox* report) {
                    failure = report->text() + "|" + report->mle_message->text();
                    click(report->cb_1);
                },
                2);
        });
        EXPECT_EQ(failure, "错误信息|文件：" + locked + "保存失败！！\r\n无法写入文件 " + locked + "，没有写入的权限");
        EXPECT_EQ(get(locked), "locked contents");

        EXPECT_TRUE(rt::isValid(box));   // saving never closes the box
        click(box->cb_1);
    });
    EXPECT_EQ(carrier->of_messagebox("提示信息", text), 1);
}

TEST_F(MsgBox, TimeOutWaitsForTheSaveDialog)
{
    // The time-out runs out while the save dialog is open on the box: the
    // box stays until the dialog is done, then closes with the default.
    bool openAfterTimeOut = false;
    bool ranOut = false;
    onBox([&](qarn_w_msgbox* box) {
        QPointer<qarn_w_msgbox> alive(box);
        box->onCall(QStringLiteral("qarn_timerclose"), [box, &ranOut] {
            ranOut = true;
            box->qarn_timerclose();
        });
        g_ui->onFileDialog([&openAfterTimeOut, &ranOut, alive](QFileDialog* dialog) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return ranOut; }, 10000)) << "the time-out did not run out";
            openAfterTimeOut = alive && rt::isValid(alive);
            testsupport::keyClick(dialog, Qt::Key_Escape);
        });
        click(box->cb_save);
    });
    EXPECT_EQ(carrier->of_messagebox("提示信息", "等待", Icon::Information, Button::OKCancel, 2, 1), 2);
    EXPECT_TRUE(openAfterTimeOut);
}

TEST_F(MsgBox, PrintSendsTheTextToThePrinter)
{
    const QString pdf = path("box.pdf");
    setPrintToFile(pdf);
    onBox([&](qarn_w_msgbox* box) {
        click(box->cb_print);
        EXPECT_TRUE(rt::isValid(box));
        click(box->cb_1);
    });
    EXPECT_EQ(carrier->of_messagebox("提示信息", "打印这一行"), 1);
    setPrintToFile(QString());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

// The family ---------------------------------------------------------------------------

namespace {

// A carrier that redefines only the full form.
class FullFormRecorder : public n_base {
public:
    qint16 of_messagebox(const QString& as_title, const QString& as_text, rt::Icon ae_icon, rt::Button ae_buttonstyle,
                         qint16 ai_default, qint16 ai_timeout) override
    {
        calls << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(as_title, as_text)
                     .arg(int(ae_icon))
                     .arg(int(ae_buttonstyle))
                     .arg(ai_default)
                     .arg(ai_timeout);
        return 7;
    }
    QStringList calls;
};

}  // namespace

TEST_F(MsgBox, FamilyFormsFillTheParameterObject)
{
    struct Case {
        std::function<qint16(qarn_base&)> call;
        Icon icon;
        Button style;
        qint16 defaultButton;
        qint16 timeout;
    };
    const Case cases[] = {
        {[](qarn_base& o) { return o.of_messagebox("T", "X", Icon::StopSign, Button::YesNo, 2, 9); }, Icon::StopSign,
         Button::YesNo, 2, 9},
        {[](qarn_base& o) { return o.of_messagebox("T", "X", Icon::Exclamation, Button::RetryCancel, 0); },
         Icon::Exclamation, Button::RetryCancel, 0, 0},
        {[](qarn_base& o) { return o.of_messagebox("T", "X", Icon::Question); }, Icon::Question, Button::OK, 1, 0},
        {[](qarn_base& o) { return o.of_messagebox("T", "X"); }, Icon::Information, Button::OK, 1, 0},
        {[](qarn_base& o) { return o.of_messagebox("T", "X", 10); }, Icon::Information, Button::OK, 1, 10},
    };
    // Every carrier behaves the same.
    auto* gb = rt::create<u_gb>();
    auto* mle = rt::create<u_mle>();
    auto* lv = rt::create<u_lv>();
    const QList<qarn_base*> carriers = {carrier, gb, mle, lv};
    for (qarn_base* o : carriers) {
        for (const Case& c : cases) {
            QString seen;
            qarn_set_messagebox_hook([&](n_msgattributes& a) {
                seen = QStringLiteral("%1|%2|%3|%4|%5|%6|%7%8%9|%10")
                           .arg(a.is_title, a.is_text)
                           .arg(int(a.ie_icon))
                           .arg(int(a.ie_buttonstyle))
                           .arg(a.ii_default)
                           .arg(a.ii_timeout)
                           .arg(int(a.ib_save))
                           .arg(int(a.ib_print))
                           .arg(int(a.ib_clipboard))
                           .arg(a.ii_buttonclicked);
                a.ii_buttonclicked = 3;
            });
            EXPECT_EQ(c.call(*o), 3);
            EXPECT_EQ(seen, QStringLiteral("T|X|%1|%2|%3|%4|111|0")
                                .arg(int(c.icon))
                                .arg(int(c.style))
                                .arg(c.defaultButton)
                                .arg(c.timeout));
        }
    }
    qarn_set_messagebox_hook({});
    rt::destroy(gb);
    rt::destroy(mle);
    rt::destroy(lv);

    // A descendant that redefines the full form receives the short forms.
    FullFormRecorder recorder;
    qarn_base& base = recorder;
    EXPECT_EQ(base.of_messagebox("T", "X"), 7);
    EXPECT_EQ(base.of_messagebox("T", "X", 5), 7);
    EXPECT_EQ(base.of_messagebox("T", "X", Icon::Question), 7);
    EXPECT_EQ(base.of_messagebox("T", "X", Icon::StopSign, Button::YesNo, 2), 7);
    EXPECT_EQ(recorder.calls, QStringList({"T|X|0|0|1|0", "T|X|0|0|1|5", "T|X|3|0|1|0", "T|X|1|2|2|0"}));
}

// The control bases ---------------------------------------------------------------------

TEST(MsgBoxControlBases, Defaults)
{
    auto* mle = qobject_cast<u_mle*>(rt::create("u_mle"));
    auto* lv = qobject_cast<u_lv*>(rt::create("u_lv"));
    auto* gb = qobject_cast<u_gb*>(rt::create("u_gb"));
    ASSERT_TRUE(mle && lv && gb);
    const QString song = QString::fromUtf8("宋体");
    for (Control* c : std::initializer_list<Control*>{mle, lv, gb}) {
        EXPECT_EQ(c->tabOrder(), 10) << c->className().toStdString();
        EXPECT_EQ(c->faceName(), song);
        EXPECT_EQ(c->textSize(), -9);
        EXPECT_EQ(c->weight(), 400);
    }
    EXPECT_EQ(QSize(mle->width(), mle->height()), QSize(494, 360));
    EXPECT_TRUE(mle->border());
    EXPECT_EQ(mle->borderStyle(), 5);
    EXPECT_EQ(mle->textColor(), colors::WindowText);
    EXPECT_TRUE(lv->border());
    EXPECT_EQ(lv->borderStyle(), 5);
    EXPECT_EQ(lv->listWidget()->iconSize(), QSize(32, 32));
    EXPECT_EQ(QSize(gb->width(), gb->height()), QSize(494, 360));
    EXPECT_EQ(gb->text(), "none");
    EXPECT_EQ(gb->textColor(), colors::WindowText);
    EXPECT_EQ(gb->backColor(), colors::ButtonFace);
    EXPECT_TRUE(gb->isA("qarn_u_gb") && mle->isA("qarn_u_mle") && lv->isA("qarn_u_lv"));
    for (rt::Object* o : std::initializer_list<rt::Object*>{mle, lv, gb})
        rt::destroy(o);
}

TEST(MsgBoxControlBases, TypingIntoAMultiLineEditRaisesEditChanged)
{
    auto* w = rt::create<Window>();
    w->setSize(2000, 1200);
    auto* mle = w->createControl<u_mle>("mle_1");
    int changes = 0;
    mle->on("qarn_editchanged", [&changes](rt::Object*, const rt::Args&) {
        ++changes;
        return rt::Value();
    });
    ASSERT_EQ(open(w), 1);
    mle->setText("code");   // set by code: no event
    EXPECT_EQ(changes, 0);
    testsupport::keyClicks(mle->widget(), "ab");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(mle->text(), "abcode");
    // Without a handler the edit behaves as a plain one.
    mle->on("qarn_editchanged", {});
    testsupport::keyClick(mle->widget(), Qt::Key_C);
    EXPECT_EQ(mle->text(), "abccode");
    close(w);
}
