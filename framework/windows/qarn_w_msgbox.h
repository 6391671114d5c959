// The framework's message box: a modal dialog showing a title, a text
// (with a scroll bar once it needs more than five lines; the text area grows,
// and the box with it, until the whole text shows or the box is as tall as
// the screen holds, so a question never hides below the fold), a picture for
// its icon, one to three answer buttons with the captions of its button
// style, and the tool buttons copy (to the clipboard), save (to a text
// file) and print (on the default printer). It can close itself after a
// time-out.
//
// The opener passes an n_msgattributes as the object parameter (see
// qarn_messagebox in qarn_base.h) and reads the answer from its
// ii_buttonclicked once the box has closed: 1, 2 or 3 for the answer
// button pressed, counted from the left, or ii_default when the box closed
// otherwise (close box, Esc, time-out).
//
// Icons: Information, StopSign, Exclamation, Question show the pictures
// "info.bmp", "stop.bmp", "excl.bmp", "quest.bmp" (picture indexes 1 to 4,
// found as picture files by these names); any other value hides the
// picture. Button styles: OK "确定"; OKCancel "确定" "取消"; RetryCancel
// "重试" "取消"; AbortRetryIgnore "放弃" "重试" "忽略"; YesNo "是" "否";
// YesNoCancel "是" "否" "取消". With two buttons ii_default 2 makes the
// second the default button, with three ii_default 2 or 3 the second or
// third; otherwise the first. Any other style value shows three buttons
// captioned "1" "2" "3", none of them default.
//
// The default answer button holds the keyboard focus whenever the box
// becomes active until the operator has pressed a key or a mouse button in
// it, whatever focus the desktop's activation would bring back: Enter
// answers as the default says, and a Tab moves on from the default button.
// From the operator's first key or click on, the focus is the operator's.
//
// Keys typed ahead for the window that opened the box do nothing in it and
// are not the operator's acting: those pressed before the box first became
// active, and after it those of the clerk's burst going on, until the clerk
// pauses. A key counts as typed on while it comes less than half a second
// after the box's first activation or after the key before it that was typed
// ahead (press or release); so however long a steady burst runs, it never
// reaches a tool button. The first key after such a pause acts, and so does
// every key after it (a key's window-system time is compared with the
// window-system time that the input clock gave at the activation,
// runtime/ui/inputclock.h). Keys of unknown time act, and so does
// everything once the operator has pressed a mouse button in the box.
//
// The controls and their places are the layout qarn_w_msgbox.yaml (layout
// units: the box is 1582 by 688). What depends on the opener stays here: the
// answer buttons shown (247 wide, 60 apart) are centred on the box's width,
// and a text taller than its area moves them down with the box's foot.
#pragma once

#include "framework-ext/n_msgattributes.h"
#include "framework-ext/u_cb.h"
#include "framework-ext/u_lv.h"
#include "framework-ext/u_mle.h"
#include "framework-ext/w_response.h"
#include "runtime/files.h"

#include <QPointer>
#include <functional>

class qarn_w_msgbox : public w_response {
    Q_OBJECT
public:
    explicit qarn_w_msgbox(QObject* parent = nullptr);

    // Set-up from the parameter object.
    Q_INVOKABLE qint32 open() override;
    // Esc closes the box like its close box.
    Q_INVOKABLE qint32 key(int key, quint32 keyflags) override;
    // The time-out ran out: closes the box through qarn_default. A tick
    // that comes while the save or print button is at work (its dialogs
    // are open) is let pass; the next one closes the box.
    Q_INVOKABLE void qarn_timerclose() override;
    // Closes the box.
    Q_INVOKABLE void qarn_default() override;

    // The tool buttons' work. Copy selects the whole text, copies it and
    // selects nothing again. Save writes the text as one line (CR LF
    // after it) in GBK to the file, replacing its contents: 1, or -1 when
    // the file cannot be opened or written (`written` says why). Print prints the text on the
    // default printer: 1, or -1 when no print job could be opened or sent.
    void of_copy();
    qint32 of_save(const QString& as_filename, rt::WriteResult* written = nullptr);
    qint32 of_print();

    // Borrowed from the opener while the box is open.
    QPointer<n_msgattributes> inv_msgattributes;

    u_mle* mle_message = nullptr;
    u_lv* lv_bmp = nullptr;
    u_cb* cb_1 = nullptr;
    u_cb* cb_2 = nullptr;
    u_cb* cb_3 = nullptr;
    u_cb* cb_copy = nullptr;
    u_cb* cb_save = nullptr;
    u_cb* cb_print = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Events of the controls.
    void cb_1_clicked();
    void cb_2_clicked();
    void cb_3_clicked();
    void cb_copy_clicked();
    void cb_save_clicked();
    void cb_print_clicked();

private:
    void answer(qint16 button);
    void runTool(const std::function<void()>& work);
    void askAndSave();
    void setUpButtons();
    // The text area made as tall as the text's lines need, the answer
    // buttons and the box following, by `room` units at most (what the
    // screen holds); whether the box grew.
    bool fitText(int room);
    void layOutAnswers();
    // Whether a key event of this window-system time was typed ahead (see
    // above); one that is goes on the clerk's burst, and the first that is
    // not ends it.
    bool typedAhead(quint64 timestamp);

    bool busy_ = false;
    // The default answer button, and whether the operator has pressed a key
    // or a mouse button in the box since it opened.
    QPointer<u_cb> defaultAnswer_;
    bool operatorActed_ = false;
    // Whether the box has been active; the window-system time of the last
    // key typed ahead since (at first the input clock's reading at the
    // activation, 0 when unknown); whether the typing ahead is over.
    bool activated_ = false;
    quint64 typedOnAt_ = 0;
    bool typedOn_ = true;
};
