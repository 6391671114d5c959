/*
 * Drives a serial device through QSerialPort and reports what happens on it as numbered events.
 * pull() moves received bytes from the port into in_, up to inBufferSize_, and take() hands them
 * out, cut at GBK character boundaries for text. pull(), the modem-line timer and onBytesWritten()
 * only queue event codes in pending_; dispatch() raises them later from the event loop, so
 * handlers run outside the code that noticed the event. Line settings and modem-line states are
 * kept in members while the port is closed and put on the device when it opens.
 */
#include "runtime/ui/serialport.h"

#include "runtime/strings.h"

#include <QFileInfo>
#include <QMetaProperty>
#include <QSerialPort>
#include <QTimer>

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace rt::ui {

RT_REGISTER_CLASS(SerialPort)

namespace {

constexpr char kEofChar = 26;
constexpr int kLineInterval = 200;   // ms between modem-line reads

bool isGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Length of the longest prefix of `bytes` (at most `limit`) that ends on a
// character boundary of GBK text.
qsizetype gbkBoundary(const QByteArray& bytes, qsizetype limit)
{
    // Walks from the start because a second byte can itself lie in the lead range, so a byte in
    // the middle does not tell which half it is. For B0 A1 41 a limit of 1 gives 0, 2 gives 2 and
    // 3 gives 3; for 41 B0 a limit of 2 gives 1. The second byte's value is not checked.
    qsizetype i = 0;
    while (i < limit) {
        if (isGbkLead(uchar(bytes[i]))) {
            if (i + 1 >= bytes.size())
                break;   // half a character: keep it for the next read
            if (i + 2 > limit)
                break;
            i += 2;
        } else {
            ++i;
        }
    }
    return i;
}

}  // namespace

SerialPort::SerialPort(QObject* parent) : Object(parent)
{
    // line_ is the parsed form of settings_; this brings the two in step before the first open.
    parseSettings(settings_, &line_);
}

SerialPort::~SerialPort()
{
    if (port_ && port_->isOpen())
        port_->close();
}

bool SerialPort::platformDestroy()
{
    // Goes through setPortOpen() so that the timer stops and queued events are dropped as well; a
    // dispatch already posted then finds the port closed.
    if (portOpen())
        setPortOpen(false);
    return true;
}

bool SerialPort::fail(Error code, const QString& text)
{
    // Returns false so that callers can fail and return in one statement; ok() is its counterpart
    // and wipes the last error.
    error_ = code;
    errorText_ = text;
    return false;
}

bool SerialPort::ok()
{
    error_ = Error::None;
    errorText_.clear();
    return true;
}

// Properties ----------------------------------------------------------------

bool SerialPort::setCommPort(int port)
{
    if (port < 1)
        return fail(Error::BadPort, tr("Invalid serial port number %1: ports are numbered from 1.").arg(port));
    if (portOpen() && port != commPort_)
        return fail(Error::AlreadyOpen, tr("The serial port is open: close it before choosing another port."));
    commPort_ = port;
    return ok();
}

bool SerialPort::setDevice(const QString& path)
{
    if (portOpen() && path != device_)
        return fail(Error::AlreadyOpen, tr("The serial port is open: close it before choosing another device."));
    device_ = path.trimmed();
    return ok();
}

QString SerialPort::devicePath() const
{
    // Tried in order: the device set by name, the environment variable for the port number, then
    // the standard name, where port 1 is /dev/ttyS0. A bare name such as ttyUSB0 becomes
    // /dev/ttyUSB0.
    QString path = device_;
    if (path.isEmpty())
        path = qEnvironmentVariable(qPrintable(QStringLiteral("TICKETRY_COMM%1").arg(commPort_))).trimmed();
    if (path.isEmpty())
        path = QStringLiteral("/dev/ttyS%1").arg(commPort_ - 1);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QStringLiteral("/dev/"));
    return path;
}

// Writes to `out` only when all four parts are good, so a caller's settings survive a bad text.
// "9600,n,8,1" gives baud 9600, parity 'N', 8 data bits and stop code 1.
bool SerialPort::parseSettings(const QString& text, LineSettings* out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    LineSettings s;
    bool okNum = false;
    s.baud = parts[0].trimmed().toInt(&okNum);
    if (!okNum || s.baud <= 0)
        return false;
    const QString parity = parts[1].trimmed().toUpper();
    // The length test is needed because contains() alone would also accept an empty part or a run
    // such as "NE".
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity))
        return false;
    s.parity = parity[0].toLatin1();
    s.dataBits = parts[2].trimmed().toInt(&okNum);
    if (!okNum || s.dataBits < 5 || s.dataBits > 8)
        return false;
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = 1;
    else if (stop == QLatin1String("2"))
        s.stopBits = 2;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = 3;
    else
        return false;
    if (out)
        *out = s;
    return true;
}

bool SerialPort::setSettings(const QString& text)
{
    LineSettings parsed;
    if (!parseSettings(text, &parsed))
        return fail(Error::BadSettings,
                    tr("Invalid serial settings \"%1\": expected baud,parity,data bits,stop bits such as \"9600,n,8,1\" "
                       "(parity n, e, o, m or s; 5 to 8 data bits; 1, 1.5 or 2 stop bits).")
                        .arg(text));
    // applyLineSettings() reads line_, so the new values go in before the device has accepted them
    // and the old ones are put back on refusal. The reason is saved first, because applying the
    // old values again can overwrite errorText_.
    const LineSettings old = line_;
    line_ = parsed;
    if (portOpen() && !applyLineSettings()) {
        const QString why = errorText_;
        line_ = old;
        applyLineSettings();
        return fail(Error::OpenFailed, why);
    }
    // Keeps the caller's own spelling, and only once the settings hold.
    settings_ = text;
    return ok();
}

bool SerialPort::setHandshaking(int mode)
{
    if (mode < NoHandshaking || mode > RtsCtsXonXoff)
        return fail(Error::BadValue, tr("Invalid handshaking %1: use 0 (none), 1 (XON/XOFF), 2 (RTS/CTS) or 3 (both).").arg(mode));
    handshaking_ = mode;
    if (portOpen()) {
        if (!applyLineSettings())
            return false;
        // Needed when RTS/CTS is switched off: RTS then follows rts_ again instead of the driver.
        applyModemLines();
    }
    return ok();
}

bool SerialPort::setDtrEnable(bool on)
{
    // Remembered while the port is closed; setPortOpen() applies it on opening.
    dtr_ = on;
    if (portOpen())
        applyModemLines();
    return ok();
}

bool SerialPort::setRtsEnable(bool on)
{
    rts_ = on;
    if (portOpen())
        applyModemLines();
    return ok();
}

bool SerialPort::setRThreshold(int n)
{
    if (n < 0)
        return fail(Error::BadValue, tr("Invalid receive threshold %1.").arg(n));
    rThreshold_ = n;
    // Bytes already in the buffer may satisfy a lowered threshold, and no new arrival would
    // announce them. A threshold of 0 turns the receive event off.
    if (portOpen() && receiveDue())
        scheduleDispatch();
    return ok();
}

bool SerialPort::setSThreshold(int n)
{
    if (n < 0)
        return fail(Error::BadValue, tr("Invalid send threshold %1.").arg(n));
    sThreshold_ = n;
    return ok();
}

bool SerialPort::setInputLen(int n)
{
    if (n < 0)
        return fail(Error::BadValue, tr("Invalid input length %1.").arg(n));
    inputLen_ = n;
    return ok();
}

bool SerialPort::setInputMode(int mode)
{
    if (mode != TextMode && mode != BinaryMode)
        return fail(Error::BadValue, tr("Invalid input mode %1: use 0 (text) or 1 (binary).").arg(mode));
    inputMode_ = mode;
    return ok();
}

bool SerialPort::setInBufferSize(int n)
{
    if (n < 1)
        return fail(Error::BadValue, tr("Invalid input buffer size %1.").arg(n));
    // The size is handed to the port's own read buffer only when it opens, so it must not change
    // in between.
    if (portOpen())
        return fail(Error::AlreadyOpen, tr("The serial port is open: close it before changing the input buffer size."));
    inBufferSize_ = n;
    return ok();
}

bool SerialPort::setOutBufferSize(int n)
{
    if (n < 1)
        return fail(Error::BadValue, tr("Invalid output buffer size %1.").arg(n));
    outBufferSize_ = n;
    return ok();
}

bool SerialPort::setInBufferCount(int n)
{
    if (n != 0)
        return fail(Error::BadValue, tr("The input buffer count can only be set to 0, which empties the buffer."));
    in_.clear();
    // The port may hold bytes that found no room in in_, and it does not announce them again. They
    // move up here, so the count can be above 0 right after.
    if (portOpen())
        pull();
    return ok();
}

int SerialPort::outBufferCount() const
{
    return portOpen() ? int(port_->bytesToWrite()) : 0;
}

bool SerialPort::ctsHolding() const
{
    return portOpen() && (port_->pinoutSignals() & QSerialPort::ClearToSendSignal);
}

bool SerialPort::dsrHolding() const
{
    return portOpen() && (port_->pinoutSignals() & QSerialPort::DataSetReadySignal);
}

bool SerialPort::cdHolding() const
{
    return portOpen() && (port_->pinoutSignals() & QSerialPort::DataCarrierDetectSignal);
}

bool SerialPort::setBreak(bool on)
{
    if (!portOpen())
        return fail(Error::NotOpen, tr("The serial port is not open."));
    if (!port_->setBreakEnabled(on)) {
        const QString why = port_->errorString();
        // QSerialPort keeps its last error until it is cleared; left standing, it would make the
        // next applyLineSettings() report a failure that is not its own.
        port_->clearError();
        return fail(Error::WriteFailed, tr("Cannot set the break state of %1: %2").arg(devicePath(), why));
    }
    break_ = on;
    return ok();
}

// Opening and closing ---------------------------------------------------------

bool SerialPort::portOpen() const
{
    return port_ && port_->isOpen();
}

// Puts line_ and handshaking_ on the port, which must exist but need not be open. The setters'
// results are not looked at one by one: a failure stays in port_->error() and is tested once after
// them.
bool SerialPort::applyLineSettings()
{
    port_->setBaudRate(line_.baud);
    port_->setDataBits(QSerialPort::DataBits(line_.dataBits));
    switch (line_.parity) {
    case 'E': port_->setParity(QSerialPort::EvenParity); break;
    case 'O': port_->setParity(QSerialPort::OddParity); break;
    case 'M': port_->setParity(QSerialPort::MarkParity); break;
    case 'S': port_->setParity(QSerialPort::SpaceParity); break;
    default: port_->setParity(QSerialPort::NoParity); break;
    }
    // The terminal interface knows one or two stop bits only, so the code for 1.5 is set as two.
    port_->setStopBits(line_.stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop);
    port_->setFlowControl(handshaking_ == RtsCts || handshaking_ == RtsCtsXonXoff ? QSerialPort::HardwareControl
                          : handshaking_ == XonXoff                           ? QSerialPort::SoftwareControl
                                                                              : QSerialPort::NoFlowControl);
    if (port_->error() != QSerialPort::NoError) {
        const QString why = port_->errorString();
        port_->clearError();
        return fail(Error::OpenFailed, tr("Serial port %1 does not accept the settings \"%2\": %3")
                                           .arg(devicePath(), settings_, why));
    }
    // Has to follow setFlowControl(), whose hardware mode clears the XON/XOFF flags added here.
    if (port_->isOpen() && handshaking_ == RtsCtsXonXoff) {
        // Qt offers one kind of flow control; the driver takes both.
        termios tio {};
        const int fd = int(port_->handle());
        if (::tcgetattr(fd, &tio) == 0) {
            tio.c_iflag |= IXON | IXOFF;
            ::tcsetattr(fd, TCSANOW, &tio);
        }
    }
    return true;
}

void SerialPort::applyModemLines()
{
    // Devices without modem lines refuse these; the port works without them.
    port_->setDataTerminalReady(dtr_);
    // With RTS/CTS the driver moves RTS itself, and QSerialPort refuses to set it by hand.
    if (handshaking_ != RtsCts && handshaking_ != RtsCtsXonXoff)
        port_->setRequestToSend(rts_);
    port_->clearError();
}

bool SerialPort::setPortOpen(bool open)
{
    if (open == portOpen())
        return ok();
    // Closing throws away unread bytes and events not yet raised. The timer exists only if some
    // device opened so far let its modem lines be read.
    if (!open) {
        if (lineTimer_)
            lineTimer_->stop();
        port_->close();
        port_->clearError();
        in_.clear();
        pending_.clear();
        break_ = false;
        return ok();
    }

    const QString path = devicePath();
    if (!QFileInfo::exists(path))
        return fail(Error::DeviceMissing, tr("Serial port %1 (%2) does not exist.").arg(commPort_).arg(path));

    // Created once and kept for later openings, so the signals are connected a single time.
    if (!port_) {
        port_ = new QSerialPort(this);
        connect(port_, &QSerialPort::readyRead, this, &SerialPort::pull);
        connect(port_, &QSerialPort::bytesWritten, this, &SerialPort::onBytesWritten);
    }
    port_->setPortName(path);
    // Limits Qt's buffer, not in_, which pull() limits itself; together they hold at most twice
    // this size.
    port_->setReadBufferSize(inBufferSize_);
    if (!port_->open(QIODevice::ReadWrite)) {
        // Code and text are read before clearError(), which resets them.
        const auto err = port_->error();
        const QString why = port_->errorString();
        port_->clearError();
        if (err == QSerialPort::PermissionError || err == QSerialPort::ResourceError)
            return fail(Error::DeviceBusy, tr("Serial port %1 (%2) is in use by another program or may not be opened: %3")
                                               .arg(commPort_).arg(path, why));
        if (err == QSerialPort::DeviceNotFoundError)
            return fail(Error::DeviceMissing, tr("Serial port %1 (%2) does not exist.").arg(commPort_).arg(path));
        return fail(Error::OpenFailed, tr("Serial port %1 (%2) cannot be opened: %3").arg(commPort_).arg(path, why));
    }
    // A device that refuses the settings is not left open.
    if (!applyLineSettings()) {
        const QString why = errorText_;
        port_->close();
        return fail(Error::OpenFailed, why);
    }
    applyModemLines();
    in_.clear();
    pending_.clear();
    commEvent_ = 0;

    // Line-error counters and modem lines, where the driver keeps them.
    serial_icounter_struct ic {};
    // The driver's counters are running totals, so the values at opening serve as the baseline.
    // Where the driver has none the call fails, and countersOk_ keeps checkDriverCounters() from
    // asking again.
    countersOk_ = ::ioctl(int(port_->handle()), TIOCGICOUNT, &ic) == 0;
    if (countersOk_) {
        counters_[0] = ic.brk;
        counters_[1] = ic.frame;
        counters_[2] = ic.overrun;
        counters_[3] = ic.buf_overrun;
        counters_[4] = ic.parity;
    }
    int bits = 0;
    // -1 means the lines cannot be read; then no timer runs. They are polled because QSerialPort
    // has no signal for changes on the incoming lines.
    modemLines_ = ::ioctl(int(port_->handle()), TIOCMGET, &bits) == 0 ? bits : -1;
    if (modemLines_ >= 0) {
        if (!lineTimer_) {
            lineTimer_ = new QTimer(this);
            lineTimer_->setInterval(kLineInterval);
            connect(lineTimer_, &QTimer::timeout, this, &SerialPort::checkModemLines);
        }
        lineTimer_->start();
    }
    pull();   // anything already waiting
    return ok();
}

// Receiving ---------------------------------------------------------------------

void SerialPort::pull()
{
    if (!portOpen())
        return;
    bool eof = false, came = false;
    // Stops when in_ is full; the rest waits in the port until take() makes room. With a size of
    // 1024 and 1000 bytes held, at most 24 are read.
    while (in_.size() < inBufferSize_ && port_->bytesAvailable() > 0) {
        QByteArray chunk = port_->read(inBufferSize_ - in_.size());
        if (chunk.isEmpty())
            break;
        came = true;
        // Built with an explicit length, since a plain "\0" literal would count as empty. The room
        // is worked out anew each round, so discarded bytes take none of it.
        if (nullDiscard_)
            chunk.replace(QByteArray(1, '\0'), QByteArray());
        if (eofEnable_ && chunk.contains(kEofChar))
            eof = true;
        in_.append(chunk);
    }
    checkDriverCounters();
    if (eof)
        pending_.append(EvEof);
    if (!pending_.isEmpty() || receiveDue())
        scheduleDispatch();
    // Emitted last and directly, not through the queue: a slot may read or close the port, and
    // nothing after this relies on its state.
    if (came)
        emit received();
}

void SerialPort::checkDriverCounters()
{
    if (!countersOk_)
        return;
    serial_icounter_struct ic {};
    if (::ioctl(int(port_->handle()), TIOCGICOUNT, &ic) != 0)
        return;
    // The order must match codes below and the baseline stored in setPortOpen(), since all three
    // are matched by index.
    const int now[5] = {ic.brk, ic.frame, ic.overrun, ic.buf_overrun, ic.parity};
    static const int codes[5] = {ErBreak, ErFrame, ErOverrun, ErRxOver, ErParity};
    for (int i = 0; i < 5; ++i) {
        // Several errors of one kind between two checks give one event: a frame count going from 3
        // to 5 adds ErFrame once.
        if (now[i] != counters_[i])
            pending_.append(codes[i]);
        counters_[i] = now[i];
    }
}

void SerialPort::checkModemLines()
{
    if (!portOpen())
        return;
    int bits = 0;
    if (::ioctl(int(port_->handle()), TIOCMGET, &bits) != 0)
        return;
    // XOR leaves exactly the lines that differ from the last read. CTS, DSR and CD report both
    // directions, the ring line only when it comes on.
    const int changed = modemLines_ < 0 ? 0 : (bits ^ modemLines_);
    if (changed & TIOCM_CTS)
        pending_.append(EvCts);
    if (changed & TIOCM_DSR)
        pending_.append(EvDsr);
    if (changed & TIOCM_CD)
        pending_.append(EvCd);
    if ((changed & TIOCM_RI) && (bits & TIOCM_RI))
        pending_.append(EvRing);
    modemLines_ = bits;
    if (!pending_.isEmpty())
        scheduleDispatch();
}

void SerialPort::onBytesWritten(qint64 bytes)
{
    if (sThreshold_ <= 0 || !portOpen())
        return;
    const qint64 left = port_->bytesToWrite();
    // left + bytes is what was waiting before this write, so the event comes only when the
    // threshold is crossed downwards. With a threshold of 10, going from 15 to 7 raises it and
    // going on from 7 to 0 does not.
    if (left < sThreshold_ && left + bytes >= sThreshold_) {
        pending_.append(EvSend);
        scheduleDispatch();
    }
}

void SerialPort::scheduleDispatch()
{
    // One posted call serves all events queued until it runs.
    if (dispatchPosted_)
        return;
    dispatchPosted_ = true;
    QMetaObject::invokeMethod(this, [this] { dispatch(); }, Qt::QueuedConnection);
}

void SerialPort::dispatch()
{
    // Cleared before any handler runs, so that what a handler sets off can post the next round.
    dispatchPosted_ = false;
    if (!portOpen())
        return;
    // Works on a copy: a handler may read, which can queue more events, or close the port, which
    // empties pending_.
    const QList<int> events = pending_;
    pending_.clear();
    // Line events and errors first, in the order they were seen; the receive
    // test last, against the buffer as it stands after them.
    for (int event : events) {
        if (event == EvEof)
            continue;
        raise(event);
        // A handler may have destroyed the object or closed the port. Validity is tested first
        // because portOpen() reads members.
        if (!isValid(this) || !portOpen())
            return;
    }
    if (receiveDue()) {
        raise(EvReceive);
        if (!isValid(this) || !portOpen())
            return;
    }
    // End of file comes after the receive event, so a handler can read the data first; several
    // marks make one event.
    if (events.contains(EvEof))
        raise(EvEof);
}

void SerialPort::raise(int event)
{
    // Set before the signal so that handlers find the current event in it.
    commEvent_ = event;
    emit comm(event);
    triggerEvent(QStringLiteral("oncomm"));
}

bool SerialPort::receiveDue() const
{
    if (rThreshold_ <= 0 || in_.size() < rThreshold_)
        return false;
    // In text mode a half character at the end is not there to read yet: it
    // alone raises nothing (else each read would raise the next at once).
    return inputMode_ != TextMode || gbkBoundary(in_, in_.size()) >= rThreshold_;
}

QByteArray SerialPort::take(bool text)
{
    // The input length counts bytes, and 0 means the whole buffer. In text mode a length of 3 on
    // two double-byte characters gives 2 bytes, and a lone first half gives nothing and stays.
    qsizetype n = inputLen_ > 0 ? qMin<qsizetype>(inputLen_, in_.size()) : in_.size();
    if (text) {
        qsizetype cut = gbkBoundary(in_, n);
        if (cut == 0 && n > 0 && in_.size() >= 2 && isGbkLead(uchar(in_[0])))
            cut = 2;   // InputLen 1 on a double-byte character: give the whole character
        n = cut;
    }
    const QByteArray out = in_.left(n);
    in_.remove(0, n);
    // Also tests the threshold again. With a threshold and input length of 1 and three ASCII bytes
    // waiting, each read leads to the next receive event until the buffer is empty.
    if (portOpen())
        pull();   // room again: take what the port held back
    return out;
}

QVariant SerialPort::input()
{
    if (inputMode_ == BinaryMode)
        return inputBytes();
    return inputText();
}

QString SerialPort::inputText()
{
    if (!portOpen()) {
        fail(Error::NotOpen, tr("The serial port is not open."));
        return QString();
    }
    // An empty result can also mean that nothing was waiting; the cleared error tells that from a
    // closed port.
    ok();
    return fromGbk(take(true));
}

bool SerialPort::dropHalfCharacter()
{
    if (!portOpen() || inputMode_ != TextMode)
        return false;
    // What the device holds already comes in first: the second half may be
    // on its way.
    if (port_->waitForReadyRead(0))
        pull();
    // Acts only on a lead byte that is alone in the buffer, which take() would keep holding back
    // in text mode. If the second half has just come in, the size is 2 and nothing is dropped.
    if (in_.size() != 1 || !isGbkLead(uchar(in_[0])))
        return false;
    in_.clear();
    pull();
    return true;
}

QByteArray SerialPort::inputBytes()
{
    if (!portOpen()) {
        fail(Error::NotOpen, tr("The serial port is not open."));
        return QByteArray();
    }
    ok();
    return take(false);
}

// Sending -------------------------------------------------------------------------

bool SerialPort::setOutput(const QVariant& data)
{
    // Byte arrays go out unchanged; other values are sent as their text, so the number 65 goes out
    // as the two characters "65".
    if (data.typeId() == QMetaType::QByteArray)
        return write(data.toByteArray());
    return write(toGbk(data.toString()));
}

bool SerialPort::write(const QByteArray& bytes)
{
    if (!portOpen())
        return fail(Error::NotOpen, tr("The serial port is not open."));
    // Success means that QSerialPort has accepted the bytes, not that they are on the line;
    // onBytesWritten() follows the actual sending.
    if (port_->write(bytes) != bytes.size()) {
        const QString why = port_->errorString();
        port_->clearError();
        return fail(Error::WriteFailed, tr("Cannot write to serial port %1: %2").arg(devicePath(), why));
    }
    return ok();
}

// Properties by name -----------------------------------------------------------------

namespace {

int findProperty(const QMetaObject* meta, const QString& name)
{
    // Starts at propertyOffset(), so only properties the class itself declares are found, not
    // inherited ones such as objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        if (QString::fromLatin1(meta->property(i).name()).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace

bool SerialPort::set(const QString& name, const Value& value)
{
    const int index = findProperty(metaObject(), name.trimmed());
    if (index < 0 || !metaObject()->property(index).isWritable())
        return fail(Error::BadValue, tr("The serial port has no property \"%1\" to set.").arg(name));
    const QMetaProperty prop = metaObject()->property(index);
    const QString pname = QString::fromLatin1(prop.name());
    // prop.write() does not pass on the setter's own result. The error is cleared here and read at
    // the end to learn whether the setter refused the value.
    error_ = Error::None;
    bool okNum = true;
    switch (prop.typeId()) {
    case QMetaType::Int: {
        const int n = value.toLong(&okNum);
        if (!okNum)
            return fail(Error::BadValue, tr("The serial port's %1 needs a number.").arg(pname));
        prop.write(this, n);
        break;
    }
    case QMetaType::Bool:
        prop.write(this, value.toBool());
        break;
    case QMetaType::QString:
        prop.write(this, value.toString());
        break;
    default:
        // For a property that takes mixed data, a blob stays bytes, so that setOutput() would send
        // it unconverted; other values go as text.
        prop.write(this, value.type() == Type::Blob ? QVariant(value.toBlob()) : QVariant(value.toString()));
        break;
    }
    return error_ == Error::None;
}

Value SerialPort::get(const QString& name)
{
    const int index = findProperty(metaObject(), name.trimmed());
    if (index < 0)
        return Value();
    const QVariant v = metaObject()->property(index).read(this);
    // Chosen by the type of the value just read, not the declared one, since input() gives text or
    // bytes depending on the mode.
    switch (v.typeId()) {
    case QMetaType::Int: return Value(v.toInt());
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::QByteArray: return Value(v.toByteArray());
    case QMetaType::QString: return Value(v.toString());
    default: return Value();
    }
}

}  // namespace rt::ui
