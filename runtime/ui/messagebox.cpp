#include "runtime/ui/messagebox.h"

#include "runtime/ui/windows.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <cmath>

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
//
// Qt makes the box as tall as its text, however tall, on a small screen as
// wide as the screen without its frame, and lets a word longer than the
// widest box run past its edge. The box shows such a text whole in a text
// area of its own and with its frame fits the screen's free area
// (fitScreen): only a text taller than the area scrolls, the buttons stay
// on the screen.
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);  // sizes and places the box for its text
        if (e->spontaneous())
            return;
        fitScreen();
        place();
    }
    bool event(QEvent* e) override
    {
        // Qt sizes the box again for its label at each new layout of it: a
        // box fitted with a text area of its own keeps the size fitScreen
        // gave it.
        if (sized_ && e->type() == QEvent::LayoutRequest)
            return QDialog::event(e);  // NOLINT(bugprone-parent-virtual-call)
        return QMessageBox::event(e);
    }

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

private:
    // The frame the platform knows of the box. Under X11 a window manager
    // frames the box only once it is mapped; asked before, Qt would keep
    // "no frame" as the box's frame, so nothing is asked then.
    QMargins knownFrame() const
    {
        const QWindow* handle = windowHandle();
        if (handle && (handle->isExposed() || QGuiApplication::platformName() != QLatin1String("xcb")))
            return handle->frameMargins();
        return {};
    }

    // The frame the desktop puts around the box: what the platform knows of
    // it already, and as wide as it framed the box's window (the same
    // desktop frames both); with nothing known, as tall as the frames on
    // screen (frameHeightOnDesktop) on top.
    QMargins desktopFrame() const
    {
        QMargins m = knownFrame();
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (owner && owner->isVisible()) {
            const QRect outer = owner->frameGeometry();
            const QRect inner = owner->geometry();
            m.setLeft(std::max(m.left(), inner.left() - outer.left()));
            m.setTop(std::max(m.top(), inner.top() - outer.top()));
            m.setRight(std::max(m.right(), outer.right() - inner.right()));
            m.setBottom(std::max(m.bottom(), outer.bottom() - inner.bottom()));
        }
        if (m.isNull())  // nothing known of it yet: a title bar on top
            m.setTop(frameHeightOnDesktop());
        return m;
    }

    // Qt's label breaks lines at words only: a word longer than the widest
    // box (a long file name) runs past its edge. A box whose text has such a
    // word, or that with its frame is wider or taller than the screen's free
    // area, shows its text in a text area of its own in the label's place
    // ("rt_messagebox_text", read only, in the label's font and colours),
    // which breaks such a word anywhere: the box as wide as Qt made it (at
    // most as wide as the area), as tall as the text needs, and past the
    // area's height the text scrolls in a box as tall as the area. From then
    // on the box keeps the size given it here (see event()).
    void fitScreen()
    {
        const QScreen* s = screen();
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!s || !label || !grid || sized_)
            return;
        const QRect area = s->availableGeometry();
        const QMargins frame = desktopFrame();
        const int roomWidth = area.width() - frame.left() - frame.right();
        const int roomHeight = area.height() - frame.top() - frame.bottom();
        const int index = grid->indexOf(label);
        const bool longWord = label->minimumSizeHint().width() > label->width();
        if (index < 0 || (!longWord && width() <= roomWidth && height() <= roomHeight))
            return;
        sized_ = true;
        int width = std::min(this->width(), roomWidth);
        int textWidth = label->width() - (this->width() - width);

        auto* text = new QTextEdit(this);
        text->setObjectName(QStringLiteral("rt_messagebox_text"));
        text->setFrameShape(QFrame::NoFrame);
        text->setFocusPolicy(Qt::NoFocus);  // the keys stay with the buttons
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setFont(label->font());
        QPalette colours = text->palette();
        colours.setColor(QPalette::Base, palette().color(QPalette::Window));
        colours.setColor(QPalette::Text, label->palette().color(QPalette::WindowText));
        text->setPalette(colours);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setLineWrapMode(QTextEdit::WidgetWidth);
        text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text->document()->setDocumentMargin(0);
        text->setPlainText(label->text());
        // The text's height as the area lays it out at its width.
        QTextDocument measure;
        measure.setDefaultFont(text->font());
        measure.setDefaultTextOption(text->document()->defaultTextOption());
        measure.setDocumentMargin(0);
        measure.setPlainText(label->text());
        measure.setTextWidth(textWidth);
        int textHeight = std::max(1, int(std::ceil(measure.size().height())));

        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        grid->removeWidget(label);
        label->hide();
        text->setFixedSize(textWidth, textHeight);
        grid->addWidget(text, row, column, rows, columns);
        text->show();
        int height = grid->totalMinimumSize().height();  // the text, the icon, the buttons
        if (height > roomHeight) {
            // It scrolls: the bar beside the text, the box wider by it as far
            // as the area has room, else the text narrower.
            text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            const int wider = std::clamp(roomWidth - width, 0, text->verticalScrollBar()->sizeHint().width());
            width += wider;
            textWidth += wider;
            textHeight = std::max(1, textHeight - (height - roomHeight));
            text->setFixedSize(textWidth, textHeight);
            height = roomHeight;
        }
        setFixedSize(width, height);
    }

    // Qt centres the box over its window with a guess of the desktop's
    // frame (a window manager frames the box only once it shows). With its
    // frame (desktopFrame) the box is centred over the window's frame, or
    // without a window on the screen's free area, and kept within that area.
    void place()
    {
        const QScreen* s = screen();
        if (!s)
            return;
        const QRect area = s->availableGeometry();
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : area;
        const QMargins frame = desktopFrame();
        const QSize outer = size().grownBy(frame);
        const QPoint centred = over.center() - QPoint(outer.width() / 2, outer.height() / 2);
        const QPoint corner(
            std::clamp(centred.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
            std::clamp(centred.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
        // move() places the frame as far as the platform knows it (under a
        // window manager nothing before the box shows): the box itself
        // goes inside the frame's corner.
        const QMargins known = knownFrame();
        move(corner + QPoint(frame.left() - known.left(), frame.top() - known.top()));
    }

    bool sized_ = false;  // fitScreen gave the box its size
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
