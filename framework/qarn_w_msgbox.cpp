/*
 * Shows a message with up to three answers and optional copy, save and print buttons. The caller
 * passes an n_msgattributes object as the message parameter; open reads texts, icon, style and
 * timeout from it, and the chosen answer goes back in its ii_buttonclicked. Answers, timeout and
 * Escape all end in the qarn_default event, which closes the box. Save and print run under busy_,
 * which holds off the timed close while their dialogs are open.
 */
#include "framework/qarn_w_msgbox.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "framework/qarn_globals.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/filedialogs.h"
#include "runtime/ui/printjob.h"
#include "runtime/ui/windows.h"

namespace {

// Horizontal space between neighbouring answer buttons, in the units of their x and width.
constexpr int kAnswerGap = 60;

// The picture index of an icon, 0 for none.
int pictureIndexOf(rt::Icon icon)
{
    // The numbers are positions, counted from 1, in the picture list the constructor fills;
    // reordering that list means changing them here too.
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
    // A caption's position is its answer number: for YesNoCancel the third caption belongs to cb_3
    // and is reported as 3. A style may have at most three captions, because setUpButtons has
    // three buttons to put them on.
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

}  // namespace

qarn_w_msgbox::qarn_w_msgbox(QObject* parent) : w_response(parent)
{
    rt::ui::Window::resize(1582, 688);
    setBackColor(rt::ui::colors::ButtonFace);

    mle_message = createControl<u_mle>(QStringLiteral("mle_message"));
    mle_message->move(293, 52);
    mle_message->resize(987, 372);
    mle_message->setTabOrder(0);
    mle_message->setDisplayOnly(true);
    mle_message->setBorder(false);
    mle_message->setBackColor(rt::ui::colors::ButtonFace);

    lv_bmp = createControl<u_lv>(QStringLiteral("lv_bmp"));
    lv_bmp->move(23, 104);
    lv_bmp->resize(251, 164);
    lv_bmp->setTabOrder(0);
    lv_bmp->setEnabled(false);
    lv_bmp->setBorder(false);
    lv_bmp->setScrolling(false);
    lv_bmp->setBackColor(rt::ui::colors::ButtonFace);
    lv_bmp->setLargePictureMaskColor(rt::ui::rgb(192, 192, 192));
    // The order must match pictureIndexOf: info 1, stop 2, excl 3, quest 4.
    for (const char* name : {"info.bmp", "stop.bmp", "excl.bmp", "quest.bmp"})
        lv_bmp->addLargePicture(QString::fromLatin1(name));

    struct Place {
        // Address of the member pointer, so that the loop below can store the new control in it.
        u_cb** button;
        const char* name;
        int x, y, width, tabOrder;
        QString caption;
    };
    const Place places[] = {
        {&cb_1, "cb_1", 343, 496, 247, 10, QStringLiteral("1")},
        {&cb_2, "cb_2", 635, 496, 247, 20, QStringLiteral("2")},
        {&cb_3, "cb_3", 928, 496, 247, 30, QStringLiteral("3")},
        {&cb_copy, "cb_copy", 1298, 56, 251, 40, QStringLiteral("裁剪板")},
        {&cb_save, "cb_save", 1298, 144, 251, 50, QStringLiteral("保存...")},
        {&cb_print, "cb_print", 1298, 232, 251, 60, QStringLiteral("打印")},
    };
    for (const Place& s : places) {
        u_cb* b = createControl<u_cb>(QString::fromLatin1(s.name));
        // The captions "1" to "3" stay only if the button style is unknown; setUpButtons replaces
        // them otherwise.
        b->move(s.x, s.y);
        b->resize(s.width, 80);
        b->setTabOrder(s.tabOrder);
        b->setText(s.caption);
        *s.button = b;
    }

    const QString clicked = QStringLiteral("clicked");
    cb_1->onCall(clicked, [this] { answer(1); });
    cb_2->onCall(clicked, [this] { answer(2); });
    cb_3->onCall(clicked, [this] { answer(3); });
    cb_copy->onCall(clicked, [this] { of_copy(); });
    // Save and print go through runTool because they can open further dialogs; copying opens none
    // and runs directly.
    cb_save->onCall(clicked, [this] { runTool([this] { askAndSave(); }); });
    cb_print->onCall(clicked, [this] { runTool([this] { of_print(); }); });
}

// Set-up --------------------------------------------------------------------------------

qint32 qarn_w_msgbox::open()
{
    w_response::open();
    rt::Message* message = rt::message();
    inv_msgattributes = qobject_cast<n_msgattributes*>(message ? message->powerObjectParm() : nullptr);
    if (!inv_msgattributes) {
        // Nothing to show: the box goes again at once.
        rt::ui::close(this);
        return 0;
    }
    n_msgattributes& a = *inv_msgattributes;

    if (rt::isValid(gnv_app)) {
        if (!gnv_app->of_is_basesvr())
            gnv_app->of_set_basesvr(true);
        if (rt::isValid(gnv_app->inv_appbase))
            gnv_app->inv_appbase->of_set_w_center(this);
    }
    setTopMost(true);

    // Preset, so that a close by timeout or Escape reports the default answer; only a click on an
    // answer button overwrites it.
    a.ii_buttonclicked = a.ii_default;
    setText(a.is_title);
    mle_message->setText(a.is_text);

    const int picture = pictureIndexOf(a.ie_icon);
    if (picture > 0) {
        // Without a picture the list view is hidden instead, and the message keeps its place
        // either way.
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

    // Zero or a negative timeout leaves the box open until it is answered.
    if (a.ii_timeout > 0)
        of_set_timerclosesvr(true, a.ii_timeout);

    // Has to run before layOutAnswers, which places only the buttons made visible here.
    setUpButtons();

    if (mle_message->lineCount() > 5)
        mle_message->setVScrollBar(true);

    layOutAnswers();
    return messageReturn();
}

// Puts the captions on the answer buttons, picks the default one and hides the rest. An unknown
// style returns early and leaves the buttons as the constructor made them.
void qarn_w_msgbox::setUpButtons()
{
    const QStringList captions = captionsOf(inv_msgattributes->ie_buttonstyle);
    if (captions.isEmpty())
        return;
    u_cb* const answers[] = {cb_1, cb_2, cb_3};
    const qsizetype count = captions.size();
    for (qsizetype i = 0; i < count; ++i)
        answers[i]->setText(captions[i]);
    // A default that does not fit the style falls back to the first button: 3 with two answers
    // gives 1, while 3 with three answers stays 3.
    const qint16 wanted = inv_msgattributes->ii_default;
    int chosen = 1;
    if (count == 2 && wanted == 2)
        chosen = 2;
    else if (count == 3 && (wanted == 2 || wanted == 3))
        chosen = wanted;
    answers[chosen - 1]->setDefault(true);
    answers[chosen - 1]->setFocus();
    for (qsizetype i = 0; i < 3; ++i)
        answers[i]->setVisible(i < count);
}

// Centres the visible answers as one row and keeps their order; hidden ones take up no space.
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
    // For two buttons of 247 in a width of 1582 this is (1582 - 494 - 60) * 0.5 = 514, and the
    // second lands at 514 + 247 + 60 = 821. Halves are cut off: three buttons start at 360, not
    // 360.5.
    int x = int((width() - total - kAnswerGap * (shown.size() - 1)) * 0.5);
    for (u_cb* b : shown) {
        b->setX(x);
        x += b->width() + kAnswerGap;
    }
}

// Closing ---------------------------------------------------------------------------------

void qarn_w_msgbox::answer(qint16 button)
{
    // Stored before the event below, since that closes the box and the caller reads the result
    // from this object.
    if (inv_msgattributes)
        inv_msgattributes->ii_buttonclicked = button;
    triggerEvent(QStringLiteral("qarn_default"));
}

void qarn_w_msgbox::qarn_timerclose()
{
    // The timer may fire while a save or print dialog is open; closing now would take the box away
    // beneath it.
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
    // Escape with a modifier key keeps the base result and does not close.
    if (key == rt::ui::keys::Escape && keyflags == 0) {
        // Posted so that the key handling finishes before the window closes.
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
    // The work may have run an event loop in which the box was destroyed, so the member is touched
    // only if self still points to it.
    if (outer && self)
        busy_ = false;
}

void qarn_w_msgbox::of_copy()
{
    // The length is counted in GBK, where a Chinese character takes two bytes: "ab是" gives 4.
    mle_message->selectText(1, int(rt::gbkLength(mle_message->text())));
    mle_message->copy();
    // A length of 0 removes the selection that was needed for the copy.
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
    // Watches the box across the question below, during which it can go away.
    QPointer<qarn_w_msgbox> self(this);
    if (rt::fileExists(path)) {
        const qint16 answer = cb_save->of_messagebox(
            QStringLiteral("提示信息"), QStringLiteral("文件：") + path + QStringLiteral("已经存在！！\n\n是否覆盖？"),
            rt::Icon::Question, rt::Button::OKCancel, 2);
        // 2 is the position of the cancel caption in the OKCancel style. The checks on self come
        // before any further use of members.
        if (answer == 2 || !self || !rt::isValid(self))
            return;
    }
    if (of_save(path) != 1)
        cb_save->of_messagebox(QStringLiteral("错误信息"), QStringLiteral("文件：") + path + QStringLiteral("保存失败！！"));
}

// Returns 1 when the text was written and the file closed, otherwise -1. An existing file is
// replaced, so asking first is up to the caller, as askAndSave does.
qint32 qarn_w_msgbox::of_save(const QString& as_filename)
{
    const int handle = rt::fileOpen(as_filename, rt::FileMode::Line, rt::FileAccess::Write, rt::FileLock::LockWrite,
                                    rt::WriteMode::Replace);
    if (handle < 0)
        return -1;
    const bool written = rt::fileWrite(handle, rt::toGbk(mle_message->text())) >= 0;
    // Closed in its own statement, so the handle is released even after a failed write; a failed
    // close also counts as a failed save.
    const bool closed = rt::fileClose(handle) == 1;
    return written && closed ? 1 : -1;
}

// Prints the message text alone, without title or icon, as one job; -1 means the job could not be
// opened or closed.
qint32 qarn_w_msgbox::of_print()
{
    rt::ui::PrintJob job;
    if (!job.open())
        return -1;
    job.print(mle_message->text());
    return job.close() ? 1 : -1;
}
