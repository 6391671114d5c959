#include "framework/windows/qarn_w_msgbox.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "runtime/events.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/filedialogs.h"
#include "runtime/ui/inputclock.h"
#include "runtime/ui/printjob.h"
#include "runtime/ui/windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kAnswerGap = 60;
// Milliseconds after the box's first activation, or after the last key typed
// ahead, in which a key is still one of the clerk's burst: less than anyone
// needs to read the box and answer it.
constexpr quint64 kPauseMs = 500;

// The picture index of an icon, 0 for none.
int pictureIndexOf(rt::Icon icon)
{
    switch (icon) {
    case rt::Icon::Information: return 1;
    case rt::Icon::StopSign: return 2;
    case rt::Icon::Exclamation: return 3;
    case rt::Icon::Question: return 4;
    default: return 0;
    }
}

// The answer captions of a button style; none for an unknown style.
QStringList captionsOf(rt::Button style)
{
    switch (style) {
    case rt::Button::OK: return {QStringLiteral("确定")};
    case rt::Button::OKCancel: return {QStringLiteral("确定"), QStringLiteral("取消")};
    case rt::Button::RetryCancel: return {QStringLiteral("重试"), QStringLiteral("取消")};
    case rt::Button::AbortRetryIgnore: return {QStringLiteral("放弃"), QStringLiteral("重试"), QStringLiteral("忽略")};
    case rt::Button::YesNo: return {QStringLiteral("是"), QStringLiteral("否")};
    case rt::Button::YesNoCancel: return {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")};
    }
    return {};
}

// Where on the screen a window may lie, in pixels: the screen's available
// area, and the height the window system's frame adds to a window's own.
struct ScreenRoom {
    QRect area;
    int frameHeight = 0;
};

ScreenRoom screenRoom()
{
    ScreenRoom room;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        room.area = screen->availableGeometry();
    room.frameHeight = rt::ui::frameHeightOnDesktop();
    return room;
}

}  // namespace

qarn_w_msgbox::qarn_w_msgbox(QObject* parent) : w_response(parent)
{
    // The controls and their places: qarn_w_msgbox.yaml.
    if (createControls(QStringLiteral("qarn_w_msgbox")) != 1)
        return;   // reported as a system error; open() then closes the box
    mle_message = control<u_mle>(QStringLiteral("mle_message"));
    lv_bmp = control<u_lv>(QStringLiteral("lv_bmp"));
    cb_1 = control<u_cb>(QStringLiteral("cb_1"));
    cb_2 = control<u_cb>(QStringLiteral("cb_2"));
    cb_3 = control<u_cb>(QStringLiteral("cb_3"));
    cb_copy = control<u_cb>(QStringLiteral("cb_copy"));
    cb_save = control<u_cb>(QStringLiteral("cb_save"));
    cb_print = control<u_cb>(QStringLiteral("cb_print"));

    for (const char* name : {"info.bmp", "stop.bmp", "excl.bmp", "quest.bmp"})
        lv_bmp->addLargePicture(QString::fromLatin1(name));

    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cb_1, clicked, this, &qarn_w_msgbox::cb_1_clicked);
    rt::bindEvent(cb_2, clicked, this, &qarn_w_msgbox::cb_2_clicked);
    rt::bindEvent(cb_3, clicked, this, &qarn_w_msgbox::cb_3_clicked);
    rt::bindEvent(cb_copy, clicked, this, &qarn_w_msgbox::cb_copy_clicked);
    rt::bindEvent(cb_save, clicked, this, &qarn_w_msgbox::cb_save_clicked);
    rt::bindEvent(cb_print, clicked, this, &qarn_w_msgbox::cb_print_clicked);
}

// Events of the controls ------------------------------------------------------------------

void qarn_w_msgbox::cb_1_clicked() { answer(1); }
void qarn_w_msgbox::cb_2_clicked() { answer(2); }
void qarn_w_msgbox::cb_3_clicked() { answer(3); }
void qarn_w_msgbox::cb_copy_clicked() { of_copy(); }
void qarn_w_msgbox::cb_save_clicked() { runTool([this] { askAndSave(); }); }
void qarn_w_msgbox::cb_print_clicked() { runTool([this] { of_print(); }); }

// Set-up --------------------------------------------------------------------------------

qint32 qarn_w_msgbox::open()
{
    w_response::open();
    rt::Message* message = rt::message();
    inv_msgattributes = qobject_cast<n_msgattributes*>(message ? message->powerObjectParm() : nullptr);
    if (!inv_msgattributes || !mle_message) {
        // Nothing to show, or no controls to show it in: the box goes again at once.
        rt::ui::close(this);
        return 0;
    }
    n_msgattributes& a = *inv_msgattributes;

    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    setTopMost(true);

    a.ii_buttonclicked = a.ii_default;
    setText(a.is_title);
    mle_message->setText(a.is_text);

    const int picture = pictureIndexOf(a.ie_icon);
    if (picture > 0) {
        lv_bmp->setX(lv_bmp->x() - 30);
        const int index = lv_bmp->addItem(QStringLiteral("item"), picture);
        lv_bmp->setItem(index, QStringLiteral("item"), picture);
    } else {
        lv_bmp->hide();
    }

    const std::pair<u_cb*, bool> tools[] = {{cb_print, a.ib_print}, {cb_save, a.ib_save}, {cb_copy, a.ib_clipboard}};
    for (const auto& [button, on] : tools) {
        button->setEnabled(on);
        button->setVisible(on);
    }

    if (a.ii_timeout > 0)
        of_set_timerclosesvr(true, a.ii_timeout);

    setUpButtons();

    if (mle_message->lineCount() > 5)
        mle_message->setVScrollBar(true);
    const ScreenRoom room = screenRoom();
    if (fitText(rt::ui::pixelsToUnitsY(room.area.height() - room.frameHeight) - height())) {
        if (n_cst_appbase* base = qarn_appbase())
            base->of_set_w_center(this);
        // Grown up to the screen's height: its frame stays on the screen.
        const int lowest = room.area.bottom() + 1 - room.frameHeight - rt::ui::unitsToPixelsY(height());
        const int top = std::max(room.area.top(), std::min(rt::ui::unitsToPixelsY(y()), lowest));
        if (top != rt::ui::unitsToPixelsY(y()))
            setY(rt::ui::pixelsToUnitsY(top));
    }

    layOutAnswers();

    // Watches the operator's keys and clicks in the box and its activation
    // (see eventFilter).
    if (QWidget* peer = widget()) {
        for (QWidget* w : peer->findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    return messageReturn();
}

void qarn_w_msgbox::setUpButtons()
{
    const QStringList captions = captionsOf(inv_msgattributes->ie_buttonstyle);
    if (captions.isEmpty())
        return;
    u_cb* const answers[] = {cb_1, cb_2, cb_3};
    const qsizetype count = captions.size();
    for (qsizetype i = 0; i < count; ++i)
        answers[i]->setText(captions[i]);
    const qint16 wanted = inv_msgattributes->ii_default;
    int chosen = 1;
    if (count == 2 && wanted == 2)
        chosen = 2;
    else if (count == 3 && (wanted == 2 || wanted == 3))
        chosen = wanted;
    defaultAnswer_ = answers[chosen - 1];
    defaultAnswer_->setDefault(true);
    defaultAnswer_->setFocus();
    for (qsizetype i = 0; i < 3; ++i)
        answers[i]->setVisible(i < count);
}

bool qarn_w_msgbox::fitText(int room)
{
    const QPlainTextEdit* edit = mle_message->textEdit();
    if (!edit)
        return false;
    const int more = mle_message->textHeight() - edit->contentsRect().height();
    if (more <= 0)
        return false;
    // Up to what the screen holds: past that the text scrolls.
    const int grow = std::min(rt::ui::pixelsToUnitsY(more), room);
    if (grow <= 0)
        return false;
    mle_message->setHeight(mle_message->height() + grow);
    for (u_cb* b : {cb_1, cb_2, cb_3})
        b->setY(b->y() + grow);
    setHeight(height() + grow);
    return true;
}

void qarn_w_msgbox::layOutAnswers()
{
    QList<u_cb*> shown;
    int total = 0;
    for (u_cb* b : {cb_1, cb_2, cb_3}) {
        if (b->isVisible()) {
            shown << b;
            total += b->width();
        }
    }
    if (shown.isEmpty())
        return;
    int x = int((width() - total - kAnswerGap * (shown.size() - 1)) * 0.5);
    for (u_cb* b : shown) {
        b->setX(x);
        x += b->width() + kAnswerGap;
    }
}

bool qarn_w_msgbox::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (typedAhead(static_cast<QKeyEvent*>(event)->timestamp())) {
            // Accepted here so that no shortcut takes it either.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress)
            operatorActed_ = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        operatorActed_ = true;
        typedOn_ = false;
        break;
    case QEvent::WindowActivate:
        if (watched == widget() && !activated_) {
            activated_ = true;
            typedOnAt_ = rt::ui::inputClock().now();
        }
        // The desktop's activation gives the focus back to the control that
        // held it last; before the operator has acted that is the default
        // answer button, whatever else took the focus meanwhile.
        if (watched == widget() && !operatorActed_ && defaultAnswer_ && defaultAnswer_->isVisible())
            defaultAnswer_->setFocus();
        break;
    default: break;
    }
    return w_response::eventFilter(watched, event);
}

bool qarn_w_msgbox::typedAhead(quint64 timestamp)
{
    // A stamped key that comes before the first activation was pressed before it too.
    if (!activated_)
        return timestamp != 0;
    if (typedOn_ && timestamp != 0 && typedOnAt_ != 0 && rt::ui::stampedBy(timestamp, typedOnAt_ + kPauseMs)) {
        if (!rt::ui::stampedBy(timestamp, typedOnAt_))
            typedOnAt_ = timestamp;
        return true;
    }
    // The clerk paused (or the key's time is unknown): from here on the keys act.
    typedOn_ = false;
    return false;
}

// Closing ---------------------------------------------------------------------------------

void qarn_w_msgbox::answer(qint16 button)
{
    if (inv_msgattributes)
        inv_msgattributes->ii_buttonclicked = button;
    triggerEvent(QStringLiteral("qarn_default"));
}

void qarn_w_msgbox::qarn_timerclose()
{
    if (busy_)
        return;
    triggerEvent(QStringLiteral("qarn_default"));
}

void qarn_w_msgbox::qarn_default()
{
    rt::ui::close(this);
}

qint32 qarn_w_msgbox::key(int key, quint32 keyflags)
{
    const qint32 result = w_response::key(key, keyflags);
    if (key == rt::ui::keys::Escape && keyflags == 0) {
        postEvent(QStringLiteral("qarn_default"));
        return 1;
    }
    return result;
}

// Tool buttons -----------------------------------------------------------------------------

void qarn_w_msgbox::runTool(const std::function<void()>& work)
{
    // The box must outlive the dialogs the work opens on it.
    const bool outer = !busy_;
    busy_ = true;
    QPointer<qarn_w_msgbox> self(this);
    work();
    if (outer && self)
        busy_ = false;
}

void qarn_w_msgbox::of_copy()
{
    mle_message->selectText(1, int(rt::gbkLength(mle_message->text())));
    mle_message->copy();
    mle_message->selectText(1, 0);
}

void qarn_w_msgbox::askAndSave()
{
    QString path;
    QString name;
    if (rt::ui::getFileSaveName(QStringLiteral("Select File"), path, name, QStringLiteral("TXT"),
                                QStringLiteral("Text Files (*.TXT),*.TXT,") + QStringLiteral(" All Files (*.*), *.*"),
                                widget()) != 1)
        return;
    QPointer<qarn_w_msgbox> self(this);
    if (rt::fileExists(path)) {
        const qint16 answer = cb_save->of_messagebox(
            QStringLiteral("提示信息"), QStringLiteral("文件：") + path + QStringLiteral("已经存在！！\n\n是否覆盖？"),
            rt::Icon::Question, rt::Button::OKCancel, 2);
        if (answer == 2 || !self || !rt::isValid(self))
            return;
    }
    rt::WriteResult written;
    if (of_save(path, &written) != 1)
        cb_save->of_messagebox(QStringLiteral("错误信息"),
                               written.withCause(QStringLiteral("文件：") + path + QStringLiteral("保存失败！！")));
}

qint32 qarn_w_msgbox::of_save(const QString& as_filename, rt::WriteResult* written)
{
    // The text as one line of GBK text (CR LF after it), put in place whole:
    // a file it does not fit in stays as it was.
    const rt::WriteResult saved = rt::writeFileAtomic(as_filename, rt::toGbk(mle_message->text()) + "\r\n");
    if (written)
        *written = saved;
    return saved ? 1 : -1;
}

qint32 qarn_w_msgbox::of_print()
{
    rt::ui::PrintJob job;
    if (!job.open())
        return -1;
    job.print(mle_message->text());
    return job.close() ? 1 : -1;
}
