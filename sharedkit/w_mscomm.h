// The serial capture window "终端串口取数": a sheet without a face that
// listens on the reservation terminal's serial line and hands every piece of
// text it receives to the open sale-entry sheet.
//
// ole_mscomm is the runtime's serial port (runtime/ui/serialport.h), made
// with the window and destroyed with it, worked only by its properties by
// name. Its device follows the port number: port n is /dev/ttyS{n-1}, or
// what TICKETRY_COMM<n> names.
//
// open: the ancestor's open, then the window hides itself (it is never
// shown). While another capture window is open it closes itself at once
// (logged) and touches no port: one capture window at a time. Otherwise
// ue_get_setting; a result other than 0 closes the window, else ue_init is
// posted.
//
// ue_get_setting -> 0 / -1: uf_get_serial (sharedkit/serialsettings.h) into
// istr_serial; not 1: "提示信息" / "不能的到串口参数，将无法从终端串口取数据？"
// and -1. Else is_setting = baud + ",N"/",E"/",O" (by the parity; anything
// else ",N") + ",8," + stop bits, e.g. "4800,E,8,1.5", and 0.
//
// ue_init: sets commport (com_port as a number), inputmode 0, settings,
// handshaking 2 (RTS/CTS whatever protocols says), rtsenable, inbuffersize
// 2048, outbuffersize 256, rthreshold 1, sthreshold 1, eofenable,
// nulldiscard (NULs never reach the text), inputlen 0, dtrenable, and last
// portopen, in this order. A step the port refuses (a missing, busy or
// refused device) stops there: one box "错误信息" naming the port, its device
// and the reason (wf_port_refusal), the port's own text to the error log,
// and the window closes; the application goes on.
//
// oncomm: reads commevent. 2 (received): with at least one byte waiting,
// reads input (GBK text decoded, a malformed byte as U+FFFD; a character is
// never split) and calls ue_result with it. The first byte of a character
// whose second has not come stays in the port; when the line then stays
// quiet for DisplayEndQuietMs, counted from the last byte received (the
// port's received signal, also for a byte that came alone, and also while
// the sale entry's dialog is open), the display has ended there and that
// lone byte is dropped (wf_display_end, logged), so it never starts the next
// display. 1001, 1004, 1006, 1008, 1009, 1010, 1011: the line error's box
// "提示信息" / "串口,..."; while a box of that code is still open, a further
// one of the same code is only logged.
// Other codes: nothing. The port stays open and receiving goes on, also
// while a box is open.
//
// ue_result(text): nothing for a null text or one of blanks only.
// Otherwise the first open sheet of class "w_tkt_input" among this window's
// frame's sheets (found by class name, so the sale entry's library is not
// needed) gets its event "ue_res_result" (text upper-cased, whole and
// untrimmed; "") at once and synchronously: it may run a modal dialog, and
// text arriving meanwhile reaches it the same way, in arrival order. No such
// sheet: the text is dropped and a line (its length, never the text) is
// logged.
//
// close: the ancestor's close, then the port is closed when it is open.
#pragma once

#include "framework-ext/w_main.h"
#include "sharedkit/serialsettings.h"

#include <QPointer>
#include <QSet>

class QTimer;

namespace rt::ui {
class SerialPort;
}

class w_mscomm : public w_main {
    Q_OBJECT
public:
    explicit w_mscomm(QObject* parent = nullptr);
    ~w_mscomm() override;

    Q_INVOKABLE qint32 open() override;
    Q_INVOKABLE qint32 close() override;
    Q_INVOKABLE qint32 ue_get_setting();
    Q_INVOKABLE void ue_init();
    Q_INVOKABLE void ue_result(const QString& as_string);
    void ole_mscomm_oncomm();

    // The open capture window, or null.
    static w_mscomm* running();
    // The box text of a line-error notification code; "" for any other code.
    static QString wf_line_error_text(int code);
    // What the port's failure says to the operator: port, device, reason.
    QString wf_port_refusal() const;
    // A line-error notification: its box, or a log line while a box of the
    // same code is open; nothing for a code without a text.
    void wf_line_error(int code);
    // The end of a display: a half character left waiting is dropped.
    void wf_display_end();

    // How long the line stays quiet after half a character before the
    // display counts as ended (a character's bytes follow each other within
    // a few milliseconds at any speed the terminal runs).
    static constexpr int DisplayEndQuietMs = 500;
    // Another quiet time for this window (tests: one no slow machine reaches
    // between two bytes they send apart).
    void setDisplayEndQuietMs(int ms);

    gstr_serial istr_serial;
    QString is_setting;
    rt::ui::SerialPort* ole_mscomm = nullptr;

private:
    QSet<int> boxesOpen_;  // line-error codes whose box is on screen
    QTimer* displayEnd_ = nullptr;  // the quiet time since the last byte, while bytes wait
    static QPointer<w_mscomm> running_;
};
