// The plain message box: what its test stand-in receives, and the real box
// driven by keys: Enter, Esc, the close request, access keys, Tab and Space
// over the six button sets; its place over the active window; the
// DataWindow's validation error box.
#include "runtime/ui/datawindow.h"
#include "runtime/ui/messagebox.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/uidriver.h"
#include "support/wholebox.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <gtest/gtest.h>

using namespace rt::ui;
using rt::Button;
using rt::Icon;

namespace {

// The open box's buttons, left to right.
QList<QPushButton*> buttonsOf(QWidget* box)
{
    QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [box](QPushButton* a, QPushButton* b) {
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
    });
    return buttons;
}

QStringList captionsOf(QWidget* box)
{
    QStringList captions;
    for (QPushButton* b : buttonsOf(box))
        captions << b->text();
    return captions;
}

// A key as the operator types it: to the focused widget of the box, from
// where what it leaves goes up to the box.
void key(QWidget* box, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    testsupport::keyClick(focus && box->isAncestorOf(focus) ? focus : box, k, modifiers);
}

// Opens a box and runs `drive` on it inside its modal loop; the answer.
int answer(Button buttons, int defaultButton, std::function<void(QMessageBox*)> drive,
           Icon icon = Icon::Information, const QString& title = QStringLiteral("出票"),
           const QString& text = QStringLiteral("确认出票？"))
{
    testsupport::UiDriver ui;
    bool found = false;
    ui.onModal([&found, drive = std::move(drive)](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        found = box && box->objectName() == QLatin1String("rt_messagebox");
        if (found)
            drive(box);
    });
    const int result = messageBox(title, text, icon, buttons, defaultButton);
    EXPECT_TRUE(found) << "the modal window was no rt_messagebox";
    return result;
}

struct SetCase {
    Button buttons;
    QStringList captions;
    int escape;       // what Esc and the close request answer; 0: they do nothing
    QString access;   // each button's access key letter, left to right (' ': none)
};

const SetCase setCases[] = {
    {Button::OK, {"确定"}, 1, " "},
    {Button::OKCancel, {"确定", "取消"}, 2, "  "},
    {Button::YesNo, {"是(&Y)", "否(&N)"}, 0, "YN"},
    {Button::YesNoCancel, {"是(&Y)", "否(&N)", "取消"}, 3, "YN "},
    {Button::RetryCancel, {"重试(&R)", "取消"}, 2, "R "},
    {Button::AbortRetryIgnore, {"中止(&A)", "重试(&R)", "忽略(&I)"}, 0, "ARI"},
};

}  // namespace

TEST(MessageBoxHook, GetsWhatTheBoxWouldShowAndAnswersForIt)
{
    struct Case {
        QString title, text;
        Icon icon;
        Button buttons;
        int defaultButton;
        MessageBoxRequest expected;
    } cases[] = {
        {"出票", "确认出票？", Icon::Question, Button::YesNoCancel, 3,
         {"出票", "确认出票？", Icon::Question, Button::YesNoCancel, 3}},
        {"", "第一行\r\n第二行\n第三行\r第四行", Icon::StopSign, Button::OK, 1,
         {QGuiApplication::applicationDisplayName(), "第一行\n第二行\n第三行\n第四行", Icon::StopSign, Button::OK, 1}},
        {"t", QString(), Icon::None, Button::RetryCancel, 0, {"t", "", Icon::None, Button::RetryCancel, 1}},
        {"t", "x", Icon::Exclamation, Button::YesNo, 3, {"t", "x", Icon::Exclamation, Button::YesNo, 1}},
        {"t", "x", Icon::Information, Button::AbortRetryIgnore, -2,
         {"t", "x", Icon::Information, Button::AbortRetryIgnore, 1}},
    };
    int answerGiven = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        MessageBoxRequest seen;
        int calls = 0;
        setMessageBoxHook([&](const MessageBoxRequest& r) {
            seen = r;
            ++calls;
            return ++answerGiven;
        });
        EXPECT_EQ(messageBox(c.title, c.text, c.icon, c.buttons, c.defaultButton), answerGiven);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen.title, c.expected.title);
        EXPECT_EQ(seen.text, c.expected.text);
        EXPECT_EQ(seen.icon, c.expected.icon);
        EXPECT_EQ(seen.buttons, c.expected.buttons);
        EXPECT_EQ(seen.defaultButton, c.expected.defaultButton);
    }
    EXPECT_FALSE(QApplication::activeModalWidget());

    // The defaults of the call: an information box with OK.
    MessageBoxRequest seen;
    setMessageBoxHook([&](const MessageBoxRequest& r) {
        seen = r;
        return 1;
    });
    EXPECT_EQ(messageBox("t", "x"), 1);
    EXPECT_EQ(seen.icon, Icon::Information);
    EXPECT_EQ(seen.buttons, Button::OK);

    // An empty function brings the real box back.
    setMessageBoxHook({});
    EXPECT_EQ(answer(Button::YesNo, 2, [](QMessageBox* box) { key(box, Qt::Key_Return); }), 2);
}

TEST(MessageBox, ButtonSetsByKey)
{
    for (const SetCase& c : setCases) {
        const int count = int(c.captions.size());
        SCOPED_TRACE(c.captions.join(' ').toStdString());

        // Captions left to right; the default has the focus and answers Enter;
        // a default out of range or beyond the set is the first button.
        for (int def : {0, 1, 2, 3, 4}) {
            SCOPED_TRACE(def);
            const int expected = def >= 1 && def <= count ? def : 1;
            EXPECT_EQ(answer(c.buttons, def,
                             [&](QMessageBox* box) {
                                 EXPECT_EQ(captionsOf(box), c.captions);
                                 EXPECT_EQ(QApplication::focusWidget(), buttonsOf(box).value(expected - 1));
                                 // A close box only where closing answers.
                                 EXPECT_EQ(bool(box->windowFlags() & Qt::WindowCloseButtonHint), c.escape > 0);
                                 key(box, Qt::Key_Return);
                             }),
                      expected);
        }
        EXPECT_EQ(answer(c.buttons, 1, [](QMessageBox* box) { key(box, Qt::Key_Enter, Qt::KeypadModifier); }), 1);

        // Esc and the close request answer per set, or do nothing: then only
        // a button answers (here the last one, by mouse).
        for (const bool byEsc : {true, false}) {
            SCOPED_TRACE(byEsc ? "Esc" : "close");
            EXPECT_EQ(answer(c.buttons, 1,
                             [&](QMessageBox* box) {
                                 if (byEsc)
                                     key(box, Qt::Key_Escape);
                                 else
                                     EXPECT_EQ(box->close(), c.escape > 0);
                                 QApplication::processEvents();
                                 if (c.escape == 0) {
                                     EXPECT_TRUE(box->isVisible());
                                     testsupport::mouseClick(buttonsOf(box).constLast());
                                 }
                             }),
                      c.escape > 0 ? c.escape : count);
        }

        // Each access key letter alone presses its button.
        for (int i = 0; i < c.access.size(); ++i) {
            if (c.access[i] == ' ')
                continue;
            SCOPED_TRACE(QString(c.access[i]).toStdString());
            const auto letter = Qt::Key(c.access[i].unicode());
            EXPECT_EQ(answer(c.buttons, 1, [letter](QMessageBox* box) { key(box, letter); }), i + 1);
        }

        // Tab moves the focus to the next button, Space presses it.
        EXPECT_EQ(answer(c.buttons, 1,
                         [](QMessageBox* box) {
                             key(box, Qt::Key_Tab);
                             key(box, Qt::Key_Space);
                         }),
                  std::min(2, count));
    }
}

TEST(MessageBox, IconsTitleAndCopy)
{
    const struct {
        Icon icon;
        QMessageBox::Icon shown;
    } icons[] = {
        {Icon::Information, QMessageBox::Information}, {Icon::StopSign, QMessageBox::Critical},
        {Icon::Exclamation, QMessageBox::Warning},     {Icon::Question, QMessageBox::Question},
        {Icon::None, QMessageBox::NoIcon},
    };
    for (const auto& c : icons) {
        SCOPED_TRACE(int(c.icon));
        answer(
            Button::OK, 1,
            [&](QMessageBox* box) {
                EXPECT_EQ(box->icon(), c.shown);
                EXPECT_EQ(box->iconPixmap().isNull(), c.icon == Icon::None);
                key(box, Qt::Key_Return);
            },
            c.icon);
    }

    // An empty title is the application's name; markup stays text; Ctrl+C
    // copies title, text and the captions.
    const QString appName = QGuiApplication::applicationDisplayName();
    QApplication::clipboard()->clear();
    answer(
        Button::OK, 1,
        [&](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), appName);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            key(box, Qt::Key_C, Qt::ControlModifier);
            key(box, Qt::Key_Return);
        },
        Icon::Exclamation, QString(), QStringLiteral("票号 <b>999</b>\r\n已作废"));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(appName)) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("票号 <b>999</b>\n已作废"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("确定"))) << copied.toStdString();
    EXPECT_FALSE(copied.contains('\r'));
}

// The desktop draws the title in the title bar beside the window's icon and
// its buttons, in a bold face: a short message under a longer title (the
// setup tool's "数据库注册成功!" under "数据库注册") is as wide as the title
// needs there, a place the title bar's height for the icon and each of
// three buttons, and that again for the margins.
TEST(MessageBox, WideEnoughForItsTitleOnTheDesktopsTitleBar)
{
    for (const QString& title :
         {QStringLiteral("数据库注册"), QStringLiteral("数据库注册失败，请检查服务器名和登录名")}) {
        SCOPED_TRACE(title.toStdString());
        answer(
            Button::OK, 1,
            [&](QMessageBox* box) {
                QFont bold = box->font();
                bold.setBold(true);
                const QFontMetrics fm(bold);
                const int place = std::max(box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box),
                                           fm.height());
                EXPECT_GE(box->width(), fm.horizontalAdvance(title) + 5 * place);
                key(box, Qt::Key_Return);
            },
            Icon::Information, title, QStringLiteral("数据库注册成功!"));
    }
}

TEST(MessageBox, OpensModalAndCentredOverTheActiveWindow)
{
    Window* w = rt::create<Window>();
    w->move(200, 400);
    w->setSize(2400, 1600);
    ASSERT_EQ(open(w), 1);
    QWidget* top = w->widget()->window();
    ASSERT_TRUE(testsupport::makeActive(top));
    EXPECT_EQ(answer(Button::YesNoCancel, 2,
                     [&](QMessageBox* box) {
                         EXPECT_EQ(box->parentWidget(), top);
                         EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
                         EXPECT_EQ(QApplication::activeModalWidget(), box);
                         EXPECT_TRUE(testsupport::placedByDesktop(box));
                         const QPoint offset = testsupport::frameOnScreen(box).center()
                                               - testsupport::frameOnScreen(top).center();
                         EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
                         key(box, Qt::Key_Return);
                     },
                     Icon::Question),
              2);
    close(w);
}

// Every box shows its whole text and its buttons while the screen has room:
// a file name longer than a line, the ten lines of a database error; only
// a text taller than the screen scrolls, in a box that still lies within
// the screen with its buttons. So for a box alone and one over the
// program's window, and under a window manager as it places and frames
// the box.
TEST(MessageBox, ShowsItsWholeTextAndEveryButton)
{
    QStringList numbers;
    for (int i = 1; i <= 200; ++i)
        numbers << QString::number(i);
    struct Case {
        QString text;
        bool fitsTheScreen;
        bool ownArea;  // the box shows the text in its own text area
    };
    const Case cases[] = {
        {testsupport::kLongPathFailure, true, true},
        {testsupport::kDatabaseErrorText, true, false},
        {numbers.join("\r\n"), false, true},
    };
    for (const bool parented : {false, true}) {
        Window* w = nullptr;
        if (parented) {
            w = rt::create<Window>();
            ASSERT_EQ(open(w), 1);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE((parented ? "over a window: " : "alone: ") + c.text.left(20).toStdString());
            if (w)
                ASSERT_TRUE(testsupport::makeActive(w->widget()));
            answer(
                Button::OKCancel, 1,
                [&](QMessageBox* box) {
                    EXPECT_EQ(box->parentWidget() != nullptr, parented);
                    EXPECT_TRUE(testsupport::placedByDesktop(box));
                    // The text: Qt's label, or the box's own text area in its
                    // place (a word longer than a line, a text that scrolls).
                    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                    auto* area = box->findChild<QTextEdit*>(QStringLiteral("rt_messagebox_text"));
                    EXPECT_NE(label, nullptr);
                    EXPECT_EQ(area != nullptr, c.ownArea);
                    QWidget* text = area ? static_cast<QWidget*>(area) : label;
                    QList<QWidget*> buttons;
                    for (QPushButton* b : buttonsOf(box))
                        buttons << b;
                    EXPECT_EQ(buttons.size(), 2);
                    const QStringList faults = testsupport::eventuallyWhole([&] {
                        QStringList f = text ? testsupport::wholeBoxFaults(box, text, buttons) : QStringList{"no text"};
                        if (!c.fitsTheScreen)  // scrolls, in a box as tall as the screen holds
                            f.removeIf([](const QString& x) {
                                return x.startsWith("the text") || x.startsWith("the last line");
                            });
                        return f;
                    });
                    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
                    const QString shown = area ? area->toPlainText() : label ? label->text() : QString();
                    EXPECT_EQ(shown, QString(c.text).replace("\r\n", "\n"));
                    if (area) {
                        EXPECT_TRUE(area->isReadOnly());
                        EXPECT_EQ(area->verticalScrollBar()->isVisible(), !c.fitsTheScreen);
                    }
                    if (!c.fitsTheScreen) {
                        // As tall as the screen holds; it scrolls to the last line.
                        EXPECT_GT(area ? area->verticalScrollBar()->maximum() : 0, 0);
                        const QRect screen = box->screen()->availableGeometry();
                        EXPECT_GT(testsupport::frameOnScreen(box).height(), screen.height() * 9 / 10);
                    }
                    if (!parented)
                        testsupport::desktopShot(box, c.text == testsupport::kLongPathFailure
                                                          ? "messagebox-long-path.png"
                                                      : c.fitsTheScreen ? "messagebox-database-error.png"
                                                                        : "messagebox-tall.png");
                    key(box, Qt::Key_Return);
                },
                Icon::Exclamation, QStringLiteral("打印"), c.text);
        }
        if (w)
            close(w);
    }
}

TEST(MessageBox, DataWindowValidationErrorIsAnExclamationBoxWithOk)
{
    DataWindow* dw = rt::create<DataWindow>();
    dw->setSize(3000, 1600);
    ASSERT_EQ(dw->setDataObject(QStringLiteral("d_ui_emp")), 1);
    dw->importString(QStringLiteral("E1\t张三\t30\tD01\tM\tY\t1000\n"));
    QWidget* widget = dw->widget();
    widget->show();
    ASSERT_TRUE(testsupport::makeActive(widget));
    dw->setFocus();
    ASSERT_EQ(dw->setColumn(QStringLiteral("age")), 1);
    QList<MessageBoxRequest> shown;
    setMessageBoxHook([&](const MessageBoxRequest& r) {
        shown << r;
        return 1;
    });
    testsupport::keyClick(Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClicks(QStringLiteral("12"));   // fails age >= 18; no itemerror handler
    EXPECT_EQ(dw->acceptText(), -1);
    setMessageBoxHook({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("数据窗口错误"));
    EXPECT_EQ(shown[0].text, QStringLiteral("年龄不能小于18岁！！"));
    EXPECT_EQ(shown[0].icon, Icon::Exclamation);
    EXPECT_EQ(shown[0].buttons, Button::OK);
    rt::destroy(dw);
}
