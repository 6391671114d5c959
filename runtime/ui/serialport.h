// SerialPort: the serial communications control. A window hosts one to talk
// to a device on a serial line (the reservation terminal): it sets the port
// and its line settings by property, opens the port with PortOpen, and is
// told about the line through its `oncomm` event, reading the reason from
// CommEvent and the received data from Input.
//
// Ports: CommPort n names the device /dev/ttyS{n-1} (port 1 is /dev/ttyS0),
// unless the environment variable TICKETRY_COMM<n> holds another device path
// (TICKETRY_COMM1=/dev/ttyUSB0) or the Device property is set, which wins
// over both. Device takes a full path or a name under /dev.
//
// Settings: "baud,parity,data,stop", e.g. "9600,n,8,1": baud a positive
// whole number; parity n, e, o, m or s in either case (m and s: mark and
// space, which Linux drivers may refuse when the port opens); data bits 5 to
// 8; stop bits 1, 1.5 or 2. Linux serial drivers have no 1.5 stop bits, so
// "1.5" runs the line with 2 (what the hardware does for 5 data bits).
//
// Handshaking: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both. Under RTS/CTS the
// driver drives RTS itself and RTSEnable is not applied. DTR and RTS are set
// on devices that have modem lines; a device without them (a pseudo-terminal,
// some adapters) opens all the same and the two settings are left alone.
//
// Events: `oncomm` (no arguments) with CommEvent holding the reason:
//   1 send: the output count fell below SThreshold (SThreshold 0: never)
//   2 receive: at least RThreshold bytes wait in the input buffer
//     (RThreshold 0: never), a half character at its end in text mode not
//     counted; raised after each arrival while that holds
//   3 CTS, 4 DSR, 5 CD changed, 6 ring: on devices that report modem lines,
//     which are read every 200 ms while the port is open
//   7 end-of-file character (26) received, while EOFEnable is on
//   1001 break, 1004 framing error, 1006 overrun, 1008 receive buffer
//     overflow in the driver, 1009 parity error: as counted by the Linux
//     driver, checked on each arrival (pseudo-terminals count nothing)
// The event is posted, never raised inside the read notification, so a
// handler may run a modal dialog: data arriving meanwhile raises a further
// `oncomm` from the dialog's event loop. The Qt signal comm(code) comes with
// each event; the Qt signal received() comes each time bytes from the device
// join the input buffer, also those that raise no event (a half character
// alone), so a listener can tell how long the line has been quiet.
//
// Buffers: the input buffer holds up to InBufferSize bytes; when it is full
// the port stops reading from the device until Input is read, so received
// data is never dropped (and 1008 comes only from the driver). Output is
// queued whole: OutBufferSize only sets the send threshold's scale.
//
// Input: reads and removes InputLen bytes (0: all) from the buffer. In text
// mode (InputMode 0) the bytes are GBK text and a character is never split:
// a trailing half character stays in the buffer for the next read. In binary
// mode (1) the bytes come as they are. Output takes text (written as GBK) or
// bytes. dropHalfCharacter() ends a text where the sender stopped: it takes
// in what the device holds already, and when the buffer then holds only the
// first byte of a double-byte character, drops it (so it cannot join the
// first byte of the next text).
//
// Errors: a setter or operation that fails returns false and leaves the
// reason in errorCode() / errorText(); nothing is thrown or raised as a
// system error, and a missing or busy port is such a failure.
#pragma once

#include "runtime/export.h"
#include "runtime/object.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class QSerialPort;
class QTimer;

namespace rt::ui {

class RT_EXPORT SerialPort : public Object {
    Q_OBJECT
    Q_PROPERTY(int CommPort READ commPort WRITE setCommPort)
    Q_PROPERTY(QString Device READ device WRITE setDevice)
    Q_PROPERTY(QString Settings READ settings WRITE setSettings)
    Q_PROPERTY(int Handshaking READ handshaking WRITE setHandshaking)
    Q_PROPERTY(bool DTREnable READ dtrEnable WRITE setDtrEnable)
    Q_PROPERTY(bool RTSEnable READ rtsEnable WRITE setRtsEnable)
    Q_PROPERTY(int RThreshold READ rThreshold WRITE setRThreshold)
    Q_PROPERTY(int SThreshold READ sThreshold WRITE setSThreshold)
    Q_PROPERTY(int InputLen READ inputLen WRITE setInputLen)
    Q_PROPERTY(int InputMode READ inputMode WRITE setInputMode)
    Q_PROPERTY(int InBufferSize READ inBufferSize WRITE setInBufferSize)
    Q_PROPERTY(int OutBufferSize READ outBufferSize WRITE setOutBufferSize)
    Q_PROPERTY(int InBufferCount READ inBufferCount WRITE setInBufferCount)
    Q_PROPERTY(int OutBufferCount READ outBufferCount)
    Q_PROPERTY(bool EOFEnable READ eofEnable WRITE setEofEnable)
    Q_PROPERTY(bool NullDiscard READ nullDiscard WRITE setNullDiscard)
    Q_PROPERTY(bool PortOpen READ portOpen WRITE setPortOpen)
    Q_PROPERTY(QVariant Input READ input)
    Q_PROPERTY(QVariant Output READ output WRITE setOutput)
    Q_PROPERTY(int CommEvent READ commEvent)
    Q_PROPERTY(bool CTSHolding READ ctsHolding)
    Q_PROPERTY(bool DSRHolding READ dsrHolding)
    Q_PROPERTY(bool CDHolding READ cdHolding)
    Q_PROPERTY(bool Break READ breakState WRITE setBreak)
public:
    enum Handshake { NoHandshaking = 0, XonXoff = 1, RtsCts = 2, RtsCtsXonXoff = 3 };
    enum InputModes { TextMode = 0, BinaryMode = 1 };
    enum Event {
        EvSend = 1, EvReceive = 2, EvCts = 3, EvDsr = 4, EvCd = 5, EvRing = 6, EvEof = 7,
        ErBreak = 1001, ErFrame = 1004, ErOverrun = 1006, ErRxOver = 1008, ErParity = 1009,
    };
    enum class Error {
        None,
        BadPort,        // CommPort below 1
        BadSettings,    // Settings text not understood
        BadValue,       // a number out of range (handshaking, thresholds, sizes)
        AlreadyOpen,    // CommPort, Device or InBufferSize changed while open
        NotOpen,        // Input, Output, Break on a closed port
        DeviceMissing,  // no such device
        DeviceBusy,     // in use by another program, or no right to open it
        OpenFailed,     // the device refused to open or to take the settings
        WriteFailed,
    };

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    int commPort() const { return commPort_; }
    bool setCommPort(int port);
    QString device() const { return device_; }
    bool setDevice(const QString& path);
    QString devicePath() const;   // the device the port opens, by the rules above

    QString settings() const { return settings_; }
    bool setSettings(const QString& text);
    int handshaking() const { return handshaking_; }
    bool setHandshaking(int mode);
    bool dtrEnable() const { return dtr_; }
    bool setDtrEnable(bool on);
    bool rtsEnable() const { return rts_; }
    bool setRtsEnable(bool on);

    int rThreshold() const { return rThreshold_; }
    bool setRThreshold(int n);
    int sThreshold() const { return sThreshold_; }
    bool setSThreshold(int n);
    int inputLen() const { return inputLen_; }
    bool setInputLen(int n);
    int inputMode() const { return inputMode_; }
    bool setInputMode(int mode);
    int inBufferSize() const { return inBufferSize_; }
    bool setInBufferSize(int n);
    int outBufferSize() const { return outBufferSize_; }
    bool setOutBufferSize(int n);
    bool eofEnable() const { return eofEnable_; }
    void setEofEnable(bool on) { eofEnable_ = on; }
    bool nullDiscard() const { return nullDiscard_; }
    void setNullDiscard(bool on) { nullDiscard_ = on; }

    int inBufferCount() const { return int(in_.size()); }
    bool setInBufferCount(int n);   // only 0: empties the input buffer
    int outBufferCount() const;

    bool portOpen() const;
    bool setPortOpen(bool open);

    // Input: a QString in text mode, a QByteArray in binary mode; an empty
    // one of the kind when nothing waits or the port is closed.
    QVariant input();
    QString inputText();       // text mode's reading whatever InputMode says
    bool dropHalfCharacter();  // true when a waiting half character was dropped
    QByteArray inputBytes();   // binary mode's reading whatever InputMode says
    QVariant output() const { return {}; }   // write-only, reads as nothing
    bool setOutput(const QVariant& data);   // QString (as GBK) or QByteArray
    bool write(const QByteArray& bytes);

    int commEvent() const { return commEvent_; }
    bool ctsHolding() const;
    bool dsrHolding() const;
    bool cdHolding() const;
    bool breakState() const { return break_; }
    bool setBreak(bool on);

    Error errorCode() const { return error_; }
    QString errorText() const { return errorText_; }

    // Properties by name, case-insensitively ("commport", "portopen"): the
    // platform's automation-style access. set() is false for an unknown name
    // and for a value the property refuses; get() gives a null Value for an
    // unknown name.
    bool set(const QString& name, const Value& value);
    Value get(const QString& name);

    // Parses a Settings text; false when it is not understood.
    struct LineSettings {
        int baud = 9600;
        char parity = 'N';   // N E O M S
        int dataBits = 8;
        int stopBits = 1;    // 1, 2, or 3 for "1.5"
    };
    static bool parseSettings(const QString& text, LineSettings* out);

signals:
    void comm(int event);
    void received();

protected:
    bool platformDestroy() override;

private:
    bool fail(Error code, const QString& text);
    bool ok();
    bool applyLineSettings();
    void applyModemLines();
    void pull();
    void scheduleDispatch();
    void dispatch();
    void raise(int event);
    void checkDriverCounters();
    void checkModemLines();
    void onBytesWritten(qint64 bytes);
    QByteArray take(bool text);
    bool receiveDue() const;  // RThreshold bytes a read can take wait

    QSerialPort* port_ = nullptr;
    QTimer* lineTimer_ = nullptr;
    int commPort_ = 1;
    QString device_;
    QString settings_ = QStringLiteral("9600,n,8,1");
    LineSettings line_;
    int handshaking_ = NoHandshaking;
    bool dtr_ = false;
    bool rts_ = false;
    int rThreshold_ = 0;
    int sThreshold_ = 0;
    int inputLen_ = 0;
    int inputMode_ = TextMode;
    int inBufferSize_ = 1024;
    int outBufferSize_ = 512;
    bool eofEnable_ = false;
    bool nullDiscard_ = false;
    bool break_ = false;
    int commEvent_ = 0;
    QByteArray in_;
    QList<int> pending_;   // events waiting for the posted dispatch
    bool dispatchPosted_ = false;
    bool countersOk_ = false;
    int counters_[5] = {0, 0, 0, 0, 0};   // break, frame, overrun, buffer overrun, parity
    int modemLines_ = -1;                 // last TIOCMGET bits; -1: not read yet
    Error error_ = Error::None;
    QString errorText_;
};

}  // namespace rt::ui
