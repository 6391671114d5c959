/*
 * Carries text from a serial port to the open sale-entry sheet. open turns away a second window,
 * reads the settings and posts ue_init, which configures and opens the port. From then on an
 * oncomm notification either passes received text to ue_result or goes to wf_line_error. A
 * single-shot timer runs beside this and has half a character left at the end of a display
 * dropped. Message boxes let other events in while they show, so the code after them checks that
 * the window still exists.
 */
#include "sharedkit/w_mscomm.h"

#include "framework/app/qarn_logfile.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "runtime/ui/serialport.h"
#include "runtime/ui/windows.h"

#include <QTimer>

using rt::ui::SerialPort;

// The pointer clears itself when the window is destroyed, so the destructor does not have to reset
// it.
QPointer<w_mscomm> w_mscomm::running_;

w_mscomm::w_mscomm(QObject* parent) : w_main(parent)
{
    // The timer is made before the layout loads, because close stops it without a null check, also
    // when the layout failed.
    displayEnd_ = new QTimer(this);
    displayEnd_->setSingleShot(true);
    displayEnd_->setInterval(DisplayEndQuietMs);
    connect(displayEnd_, &QTimer::timeout, this, &w_mscomm::wf_display_end);
    ole_mscomm = rt::create<SerialPort>();
    // The quiet time counts from the last byte received, whatever the
    // handler of the text before it is doing (a dialog of the sale entry's).
    connect(ole_mscomm, &SerialPort::received, displayEnd_, qOverload<>(&QTimer::start));
    if (createControls(QStringLiteral("w_mscomm")) != 1)
        return;  // reported as a system error
    rt::bindEvent(ole_mscomm, QStringLiteral("oncomm"), this, &w_mscomm::ole_mscomm_oncomm);
}

w_mscomm::~w_mscomm()
{
    // The port was created without a parent, so the window has to destroy it; the check covers a
    // port that is already gone.
    if (rt::isValid(ole_mscomm))
        rt::destroy(ole_mscomm);
}

// A window that has closed but is not yet destroyed does not count, so a new one can open in its
// place.
w_mscomm* w_mscomm::running() { return running_ && running_->isOpen() ? running_.data() : nullptr; }

qint32 w_mscomm::open()
{
    w_main::open();
    setVisible(false);
    // This check comes before running_ is set, so a window turned away here does not replace the
    // one that holds the port.
    if (w_mscomm* other = running(); other && other != this) {
        qarn_log_line(QStringLiteral("终端串口取数窗口已经打开，不再打开第二个。"));
        rt::ui::close(this);
        return 0;
    }
    running_ = this;
    if (ue_get_setting() != 0) {
        rt::ui::close(this);
        return 0;
    }
    postEvent(QStringLiteral("ue_init"));
    return 0;
}

void w_mscomm::setDisplayEndQuietMs(int ms) { displayEnd_->setInterval(ms); }

void w_mscomm::wf_display_end()
{
    if (rt::isValid(ole_mscomm) && ole_mscomm->dropHalfCharacter())
        qarn_log_line(QStringLiteral("终端串口取数：收到的内容止于半个汉字，这半个汉字已丢弃。"));
}

qint32 w_mscomm::close()
{
    // The timer stops first, so that wf_display_end does not fire later for a port that is already
    // closed.
    displayEnd_->stop();
    w_main::close();
    if (rt::isValid(ole_mscomm) && ole_mscomm->get(QStringLiteral("portopen")).toBool())
        ole_mscomm->set(QStringLiteral("portopen"), false);
    return 0;
}

qint32 w_mscomm::ue_get_setting()
{
    if (uf_get_serial(istr_serial) != 1) {
        of_messagebox(QStringLiteral("提示信息"), QStringLiteral("不能的到串口参数，将无法从终端串口取数据？"));
        return -1;
    }
    // Parity is compared without regard to case, and the data bits are fixed at 8: baud "9600",
    // parity "odd" and stop bit "1" give "9600,O,8,1".
    const QString parity = rt::upper(istr_serial.parity);
    QString part = QStringLiteral(",N");
    if (parity == QLatin1String("EVEN"))
        part = QStringLiteral(",E");
    else if (parity == QLatin1String("ODD"))
        part = QStringLiteral(",O");
    is_setting = istr_serial.baud_rate + part + QStringLiteral(",8,") + istr_serial.stop_bit;
    return 0;
}

void w_mscomm::ue_init()
{
    // This runs from a posted event, so the window may have closed since open returned.
    if (!isOpen() || !rt::isValid(ole_mscomm))
        return;
    // The loop below stops at the first refusal, so portopen must stay last: the device is then
    // opened only after every other setting has been accepted.
    const std::pair<const char*, rt::Value> steps[] = {
        {"commport", rt::Value(istr_serial.com_port.toInt())},
        {"inputmode", rt::Value(0)},
        {"settings", rt::Value(is_setting)},
        {"handshaking", rt::Value(int(SerialPort::RtsCts))},
        {"rtsenable", rt::Value(true)},
        {"inbuffersize", rt::Value(2048)},
        {"outbuffersize", rt::Value(256)},
        {"rthreshold", rt::Value(1)},
        {"sthreshold", rt::Value(1)},
        {"eofenable", rt::Value(true)},
        {"nulldiscard", rt::Value(true)},
        {"inputlen", rt::Value(0)},
        {"dtrenable", rt::Value(true)},
        {"portopen", rt::Value(true)},
    };
    for (const auto& [name, value] : steps) {
        if (ole_mscomm->set(QString::fromLatin1(name), value))
            continue;
        qarn_log_line(QStringLiteral("终端串口取数：") + QString::fromLatin1(name) + QStringLiteral("：")
                      + ole_mscomm->errorText());
        // The window may be closed or destroyed while the box is up, so the guard is tested before
        // any member is used again.
        QPointer<w_mscomm> self(this);
        of_messagebox(QStringLiteral("错误信息"), wf_port_refusal(), rt::Icon::StopSign);
        if (self && isOpen())
            rt::ui::close(this);
        return;
    }
}

QString w_mscomm::wf_port_refusal() const
{
    QString reason;
    // With no port the default case applies, and the message then carries port 0 and an empty
    // device path.
    switch (ole_mscomm ? ole_mscomm->errorCode() : SerialPort::Error::None) {
    case SerialPort::Error::DeviceMissing: reason = QStringLiteral("设备不存在"); break;
    case SerialPort::Error::DeviceBusy: reason = QStringLiteral("设备正被其他程序使用，或没有打开它的权限"); break;
    case SerialPort::Error::OpenFailed:
        reason = QStringLiteral("设备不能打开，或不接受串口参数“%1”").arg(is_setting);
        break;
    default: reason = QStringLiteral("串口参数“%1”无效").arg(is_setting); break;
    }
    const int port = ole_mscomm ? ole_mscomm->commPort() : 0;
    const QString device = ole_mscomm ? ole_mscomm->devicePath() : QString();
    // Device and reason are filled in by one call, so a "%3" inside the device path would not be
    // taken for the place of the reason.
    return QStringLiteral("串口COM%1（%2）不能打开：%3。\r\n将无法从终端串口取数据。").arg(port).arg(device, reason);
}

void w_mscomm::ole_mscomm_oncomm()
{
    if (!rt::isValid(ole_mscomm))
        return;
    const int code = int(ole_mscomm->get(QStringLiteral("commevent")).toLong());
    if (code == SerialPort::EvReceive) {
        // The text stays null when no byte is waiting, and ue_result ignores a null text.
        QString text;
        if (ole_mscomm->get(QStringLiteral("inbuffercount")).toLong() >= 1)
            text = ole_mscomm->get(QStringLiteral("input")).toString();
        // Half a character left waiting: the display ends there unless more
        // comes before the line has been quiet for a while (the clock runs
        // from its arrival); nothing waiting, nothing to end.
        if (ole_mscomm->get(QStringLiteral("inbuffercount")).toLong() < 1)
            displayEnd_->stop();
        else if (!displayEnd_->isActive())
            displayEnd_->start();
        // This call comes last because it may run a modal dialog: the timer is settled by then,
        // and no member is touched afterwards.
        ue_result(text);
        return;
    }
    wf_line_error(code);
}

QString w_mscomm::wf_line_error_text(int code)
{
    switch (code) {
    case 1001: return QStringLiteral("串口,A Break signal was received. ");
    case 1004: return QStringLiteral("串口,Framing Error. The hardware detected a framing error. ");
    case 1006: return QStringLiteral("串口,Port Overrun. ");
    case 1008: return QStringLiteral("串口,Receive Buffer Overflow. ");
    case 1009: return QStringLiteral("串口,Parity Error. ");
    case 1010: return QStringLiteral("串口,Transmit Buffer Full. ");
    case 1011: return QStringLiteral("串口,Unexpected error retrieving Device Control Block (DCB) for the port.");
    default: return QString();
    }
}

void w_mscomm::wf_line_error(int code)
{
    const QString text = wf_line_error_text(code);
    if (text.isEmpty())
        return;
    // One box per code: a second 1004 while the first box is up goes to the log, but a 1009
    // arriving then still gets its own box.
    if (boxesOpen_.contains(code)) {
        qarn_log_line(QStringLiteral("终端串口取数：") + text);
        return;
    }
    // The code is entered before the box opens, since repeats arrive while it is showing. It is
    // removed afterwards only if the window survived, because the set belongs to the window.
    boxesOpen_.insert(code);
    QPointer<w_mscomm> self(this);
    of_messagebox(QStringLiteral("提示信息"), text);
    if (self)
        boxesOpen_.remove(code);
}

void w_mscomm::ue_result(const QString& as_string)
{
    if (as_string.isNull() || rt::trim(as_string).isEmpty())
        return;
    // The sheet is looked up afresh for each piece of text, so the sale entry can be closed and
    // reopened while the port keeps receiving.
    rt::ui::Window* entry = nullptr;
    if (rt::ui::Window* frame = this->frame())
        for (rt::ui::Window* s = rt::ui::getFirstSheet(frame); s && !entry; s = rt::ui::getNextSheet(frame, s))
            if (s->isOpen() && s->className().compare(QLatin1String("w_tkt_input"), Qt::CaseInsensitive) == 0)
                entry = s;
    if (!entry) {
        qarn_log_line(QStringLiteral("终端串口取数：售票录入窗口未打开，收到的%1字节已丢弃。").arg(rt::len(as_string)));
        return;
    }
    entry->triggerEvent(QStringLiteral("ue_res_result"), {rt::Value(rt::upper(as_string)), rt::Value(QString(""))});
}

RT_REGISTER_CLASS(w_mscomm)
