#include "runtime/ui/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringList>
#include <QStyle>

#include <algorithm>

namespace rt::ui {

namespace {

MessageBoxHook& messageBoxHook()
{
    static MessageBoxHook hook;
    return hook;
}

// A button set: its captions, left to right, and the number of the button
// that Esc and the close box press (0: none, only a button answers).
struct ButtonSet {
    QStringList captions;
    int escape = 0;
};

ButtonSet buttonSet(rt::Button buttons)
{
    const QString ok = QStringLiteral("确定");
    const QString cancel = QStringLiteral("取消");
    const QString yes = QStringLiteral("是(&Y)");
    const QString no = QStringLiteral("否(&N)");
    const QString retry = QStringLiteral("重试(&R)");
    switch (buttons) {
    case rt::Button::OK: return {{ok}, 1};
    case rt::Button::OKCancel: return {{ok, cancel}, 2};
    case rt::Button::YesNo: return {{yes, no}, 0};
    case rt::Button::YesNoCancel: return {{yes, no, cancel}, 3};
    case rt::Button::RetryCancel: return {{retry, cancel}, 2};
    case rt::Button::AbortRetryIgnore:
        return {{QStringLiteral("中止(&A)"), retry, QStringLiteral("忽略(&I)")}, 0};
    }
    return {{ok}, 1};
}

// Qt's box with the desktop's Ctrl+C on every platform: title, text and
// captions (without their access marks) between rules, one line each.
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!e->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(e);
            return;
        }
        const QString rule = QStringLiteral("---------------------------\n");
        QStringList captions;
        for (QAbstractButton* b : buttons())
            captions << b->text().remove(QLatin1Char('&'));
        QApplication::clipboard()->setText(rule + windowTitle() + QLatin1Char('\n') + rule + text()
                                           + QLatin1Char('\n') + rule + captions.join(QLatin1String("   "))
                                           + QLatin1Char('\n') + rule);
    }
};

QMessageBox::Icon qtIcon(rt::Icon icon)
{
    switch (icon) {
    case rt::Icon::Information: return QMessageBox::Information;
    case rt::Icon::StopSign: return QMessageBox::Critical;
    case rt::Icon::Exclamation: return QMessageBox::Warning;
    case rt::Icon::Question: return QMessageBox::Question;
    case rt::Icon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// The desktop draws the box's title in its title bar beside the window's
// icon and its buttons (to minimise, maximise and close, on some desktops
// even for a dialog), in a bold face. Qt sizes the box for a title in its
// own sub-window title bar with little room for those, so a short message
// under a longer title had its title cut ("数据… 册"). The box is made wide
// enough for the title in the bold face of the box's font with a square
// place the height of a title bar for the icon and each button, and a
// margin of that size around them.
int titleBarWidth(const QMessageBox* box)
{
    if (box->windowTitle().isEmpty())
        return 0;
    QFont bold = box->font();
    bold.setBold(true);
    const int place = std::max(box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box),
                               QFontMetrics(bold).height());
    return QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 5 * place;
}

QString shownText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

}  // namespace

void setMessageBoxHook(MessageBoxHook hook)
{
    messageBoxHook() = std::move(hook);
}

int messageBox(const QString& title, const QString& text, rt::Icon icon, rt::Button buttons, int defaultButton)
{
    const ButtonSet set = buttonSet(buttons);
    const int count = int(set.captions.size());
    MessageBoxRequest request;
    request.title = title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
    request.text = shownText(text);
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton >= 1 && defaultButton <= count ? defaultButton : 1;
    if (messageBoxHook())
        return messageBoxHook()(request);

    // On the heap: the box dies with its parent should that window go while
    // the box is open.
    auto* box = new Box(QApplication::activeWindow());
    box->setObjectName(QStringLiteral("rt_messagebox"));
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowTitle(request.title);
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);
    box->setIcon(qtIcon(icon));
    // One role for all keeps the buttons in the set's order on every desktop.
    QList<QPushButton*> pressable;
    for (const QString& caption : set.captions)
        pressable << box->addButton(caption, QMessageBox::ActionRole);
    box->setDefaultButton(pressable[request.defaultButton - 1]);
    if (set.escape > 0)
        box->setEscapeButton(pressable[set.escape - 1]);
    else   // no close box; without an escape button the box refuses Esc and close requests
        box->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                            | Qt::WindowTitleHint);

    // Qt gives the box the width its layout needs: a spacer across it
    // asks for the title's.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());

    const int unanswered = set.escape > 0 ? set.escape : request.defaultButton;
    QPointer<QMessageBox> guard(box);
    box->exec();
    if (!guard)
        return unanswered;
    const int pressed = int(pressable.indexOf(qobject_cast<QPushButton*>(box->clickedButton())));
    delete box;
    return pressed >= 0 ? pressed + 1 : unanswered;
}

}  // namespace rt::ui
