// The serial communications control over a pseudo-terminal pair made here:
// the test writes to the master side, the control opens the slave device.
#include "runtime/strings.h"
#include "runtime/ui/serialport.h"
#include "support/pty.h"
#include "support/uidriver.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using rt::ui::SerialPort;
using testsupport::Pty;

namespace {

// A port on the pty, set up as the capture window sets its port.
class SerialTest : public ::testing::Test {
protected:
    // The port stays closed here, because each test opens it after its own changes; some settings,
    // such as the input buffer size, are refused once it is open. A failed assertion here skips
    // the test body, yet TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        port.reset(rt::create<SerialPort>());
        ASSERT_TRUE(port);
        ASSERT_TRUE(port->setDevice(pty.path()));
        ASSERT_TRUE(port->setSettings("9600,N,8,1"));
        ASSERT_TRUE(port->setHandshaking(SerialPort::RtsCts));
        ASSERT_TRUE(port->setRtsEnable(true));
        ASSERT_TRUE(port->setDtrEnable(true));
        ASSERT_TRUE(port->setRThreshold(1));
        // With 0 a text read takes all that can be decoded, so the handler below empties the
        // buffer on each receive event, apart from a trailing half character.
        ASSERT_TRUE(port->setInputLen(0));
        // Only one "oncomm" handler is in force: a test that calls on() again replaces this one,
        // and from then on texts is no longer filled.
        port->on("oncomm", [this](rt::Object*, const rt::Args&) {
            events << port->commEvent();
            if (port->commEvent() == SerialPort::EvReceive)
                texts << port->inputText();
            return rt::Value();
        });
    }
    void TearDown() override
    {
        // The port is null when SetUp stopped before creating it. release() gives up ownership
        // first, so the unique_ptr does not delete the object a second time. Destroying it here
        // also ends the handler before events and texts, which it writes to, go away.
        if (port)
            rt::destroy(port.release());
    }
    // How many reads a text is split over is not fixed, so tests compare the joined pieces.
    QString allText() const { return texts.join(QString()); }

    Pty pty;
    std::unique_ptr<SerialPort> port;
    QList<int> events;
    QStringList texts;
};

}  // namespace

TEST_F(SerialTest, TextArrivesThroughReceiveEvent)
{
    ASSERT_TRUE(port->setPortOpen(true)) << port->errorText().toStdString();
    EXPECT_TRUE(port->portOpen());
    pty.send("qte/1 zhang san\r\n 2. CA1501 Y\r\n");
    // 17 characters for the first line and 14 for the second, line ends included, make 31.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allText().size() >= 31; }, 3000));
    EXPECT_EQ(allText(), QString("qte/1 zhang san\r\n 2. CA1501 Y\r\n"));
    EXPECT_TRUE(events.contains(SerialPort::EvReceive));
    EXPECT_EQ(port->inBufferCount(), 0);
}

TEST_F(SerialTest, GbkCharacterSplitAcrossArrivalsIsNotBroken)
{
    ASSERT_TRUE(port->setPortOpen(true));
    const QByteArray gbk = rt::toGbk(QStringLiteral("AB张三"));
    // The text is 6 bytes in GBK: one each for A and B, two for each Chinese character.
    pty.send(gbk.left(3));   // "AB" and the first byte of 张
    ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 3000));
    EXPECT_EQ(texts.value(0), QString("AB"));
    EXPECT_EQ(port->inBufferCount(), 1);   // the half character waits
    pty.send(gbk.mid(3));
    // The kept byte and the first byte of this piece form 张, and the other two form 三. Had the
    // half been decoded early, the joined text could never match.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allText() == QStringLiteral("AB张三"); }, 3000))
        << allText().toStdString();
}

TEST_F(SerialTest, AHalfCharacterWhereTheTextStopsIsDroppedOnlyAlone)
{
    ASSERT_TRUE(port->setPortOpen(true));
    const QByteArray gbk = rt::toGbk(QStringLiteral("AB张三"));
    EXPECT_FALSE(port->dropHalfCharacter()) << "nothing waits";
    int arrivals = 0;
    // Counts arrivals apart from "oncomm", which is what lets the test see a byte that raises no
    // receive event.
    QObject::connect(port.get(), &SerialPort::received, [&] { ++arrivals; });
    pty.send(gbk.left(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->inBufferCount() == 0 && !texts.isEmpty(); }, 3000));
    // The half character alone, in a read of its own, raises nothing more:
    // nothing is there to read. Its arrival is told all the same.
    const int arrivalsBefore = arrivals;
    // At least one, since two bytes may come in one read or in two.
    EXPECT_GE(arrivalsBefore, 1);
    pty.send(gbk.mid(2, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->inBufferCount() == 1; }, 3000));
    const qsizetype received = events.count(SerialPort::EvReceive);
    // Nothing can be waited for when the point is that no event comes, so a late one gets time to
    // show before the counts are compared.
    testsupport::settle();
    testsupport::settle();
    EXPECT_EQ(events.count(SerialPort::EvReceive), received);
    EXPECT_EQ(texts, QStringList{QStringLiteral("AB")});
    EXPECT_EQ(arrivals, arrivalsBefore + 1);
    EXPECT_TRUE(port->dropHalfCharacter());
    EXPECT_EQ(port->inBufferCount(), 0);
    // The next text starts afresh: its first letter is no second half.
    pty.send("Zx");
    // Waits for the last letter only. Z is a valid second byte in GBK, so a leftover first byte
    // would swallow it, and the comparison below would show that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allText().endsWith(QStringLiteral("x")); }, 3000));
    EXPECT_EQ(allText(), QStringLiteral("ABZx"));
    // Whole characters and binary input are never touched.
    pty.send(gbk.mid(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return allText().endsWith(QStringLiteral("张三")); }, 3000));
    EXPECT_FALSE(port->dropHalfCharacter());
    ASSERT_TRUE(port->setInputMode(SerialPort::BinaryMode));
    // This handler reads nothing, so the three bytes stay in the buffer to be counted.
    port->on("oncomm", [](rt::Object*, const rt::Args&) { return rt::Value(); });
    pty.send(gbk.left(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->inBufferCount() == 3; }, 3000));
    // The last byte is again the first half of 张, but in binary mode bytes are not characters and
    // none may be dropped.
    EXPECT_FALSE(port->dropHalfCharacter());
    EXPECT_EQ(port->inBufferCount(), 3);
}

TEST_F(SerialTest, DataArrivingWhileHandlerRunsModalLoopRaisesNestedEvent)
{
    // The capture window's handler opens a modal dialog on the first piece;
    // the next piece must still arrive, from inside that dialog's loop.
    QStringList order;
    int depth = 0;
    port->on("oncomm", [&](rt::Object*, const rt::Args&) {
        if (port->commEvent() != SerialPort::EvReceive)
            return rt::Value();
        // Read before the loop starts, so the nested call finds only the second piece.
        const QString text = port->inputText();
        // The depth at the time of reading marks which call got the text: 0 for the outer one, 1
        // for the one raised inside the loop.
        order << QStringLiteral("%1:%2").arg(depth).arg(text);
        if (depth == 0) {
            ++depth;
            QEventLoop modal;
            // Fires only once modal.exec() runs, so the second piece is sent from inside the loop.
            QTimer::singleShot(0, [&] { pty.send("second"); });
            // Ends the loop if no nested event comes, so the test fails instead of hanging. The
            // outer wait of 5000 ms is longer than this.
            QTimer::singleShot(3000, &modal, &QEventLoop::quit);
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (order.size() >= 2)
                    modal.quit();
            });
            poll.start(10);
            modal.exec();
            --depth;
        }
        return rt::Value();
    });
    ASSERT_TRUE(port->setPortOpen(true));
    pty.send("first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() >= 2; }, 5000));
    EXPECT_EQ(order, QStringList({"0:first", "1:second"}));
}

TEST_F(SerialTest, FullInputBufferHoldsDataBackWithoutLoss)
{
    ASSERT_TRUE(port->setInBufferSize(8));
    ASSERT_TRUE(port->setPortOpen(true));
    EXPECT_FALSE(port->setInBufferSize(16));   // not while open
    EXPECT_EQ(port->errorCode(), SerialPort::Error::AlreadyOpen);
    // 36 bytes against a buffer of 8: they need at least five fills, each one read by the handler
    // before the rest can follow.
    const QByteArray data = "0123456789abcdefghijklmnopqrstuvwxyz";
    pty.send(data);
    ASSERT_TRUE(QTest::qWaitFor([&] { return allText().size() >= data.size(); }, 3000)) << allText().toStdString();
    EXPECT_EQ(allText().toLatin1(), data);
    EXPECT_FALSE(events.contains(SerialPort::ErRxOver));
}

TEST_F(SerialTest, InputLenNullDiscardAndEndOfFile)
{
    // Leaves the data unread, so that bytes pile up towards the threshold.
    port->on("oncomm", [this](rt::Object*, const rt::Args&) {
        events << port->commEvent();
        return rt::Value();
    });
    ASSERT_TRUE(port->setRThreshold(6));
    ASSERT_TRUE(port->setInputLen(2));
    port->setNullDiscard(true);
    port->setEofEnable(true);
    ASSERT_TRUE(port->setInputMode(SerialPort::BinaryMode));
    ASSERT_TRUE(port->setPortOpen(true));
    // The length is given because a plain C string would end at the NUL.
    pty.send(QByteArray("ab\0cd", 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->inBufferCount() >= 4; }, 5000));
    testsupport::settle();
    EXPECT_EQ(port->inBufferCount(), 4);                     // the NUL was dropped
    EXPECT_FALSE(events.contains(SerialPort::EvReceive));    // 4 bytes wait, threshold 6
    // Four waiting bytes plus these two reach the threshold of 6, so the end-of-file byte counts
    // as data too.
    pty.send(QByteArray("e\x1a", 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(SerialPort::EvEof); }, 3000));
    EXPECT_TRUE(events.contains(SerialPort::EvReceive));
    // Relies on the check above: indexOf gives -1 for a missing event, which would pass as less.
    EXPECT_LT(events.indexOf(SerialPort::EvReceive), events.indexOf(SerialPort::EvEof));
    EXPECT_EQ(port->input().toByteArray(), QByteArray("ab"));   // InputLen 2
    EXPECT_EQ(port->inputBytes(), QByteArray("cd"));
    // Two of the six bytes, "e" and the end-of-file byte, are still waiting; setting the count to
    // 0 discards them.
    ASSERT_TRUE(port->setInBufferCount(0));
    EXPECT_EQ(port->inBufferCount(), 0);
}

TEST_F(SerialTest, OutputReachesTheDeviceAsGbk)
{
    ASSERT_TRUE(port->setPortOpen(true));
    ASSERT_TRUE(port->setOutput(QStringLiteral("RT 张\r")));
    EXPECT_EQ(pty.received(), rt::toGbk(QStringLiteral("RT 张\r")));
    ASSERT_TRUE(port->setOutput(QByteArray("\x01\x02", 2)));
    // Text is converted to GBK but a byte array goes out unchanged. received() gives only what
    // came since the last call, so the first output is not repeated here.
    EXPECT_EQ(pty.received(), QByteArray("\x01\x02", 2));
}

TEST_F(SerialTest, SecondOpenOfSameDeviceIsBusy)
{
    ASSERT_TRUE(port->setPortOpen(true));
    std::unique_ptr<SerialPort> other(rt::create<SerialPort>());
    ASSERT_TRUE(other->setDevice(pty.path()));
    EXPECT_FALSE(other->setPortOpen(true));
    EXPECT_EQ(other->errorCode(), SerialPort::Error::DeviceBusy);
    EXPECT_TRUE(other->errorText().contains(pty.path())) << other->errorText().toStdString();
    EXPECT_FALSE(other->portOpen());
    rt::destroy(other.release());
    // Closing frees the device for the next opener.
    ASSERT_TRUE(port->setPortOpen(false));
    EXPECT_FALSE(port->portOpen());
    // Reopening also shows that the refused second opener left no hold on the device.
    ASSERT_TRUE(port->setPortOpen(true));
}

TEST_F(SerialTest, PropertiesByName)
{
    // Names match in any letter case. The number set here does not displace the device path from
    // SetUp: the open below still reaches the pty.
    EXPECT_TRUE(port->set("commport", 2));
    EXPECT_EQ(port->commPort(), 2);
    EXPECT_TRUE(port->set("SETTINGS", "4800,E,8,1.5"));
    EXPECT_EQ(port->get("settings").toString(), QString("4800,E,8,1.5"));
    EXPECT_FALSE(port->set("settings", "fast"));
    EXPECT_EQ(port->errorCode(), SerialPort::Error::BadSettings);
    // Parity and data bits stay as they are on a pseudo-terminal: open with n,8.
    EXPECT_TRUE(port->set("Settings", "4800,n,8,1.5"));
    EXPECT_FALSE(port->set("nosuchproperty", 1));
    EXPECT_TRUE(port->get("nosuchproperty").isNull());
    EXPECT_TRUE(port->set("portopen", true)) << port->errorText().toStdString();
    EXPECT_TRUE(port->get("portopen").toBool());
    pty.send("x");
    // Either the byte still waits or the handler has already read it; both prove that it arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->get("inbuffercount").toLong() == 1 || !texts.isEmpty(); }, 3000));
}

TEST(SerialPortSettings, ParsesTheSettingsText)
{
    struct Case {
        const char* text;
        bool ok;
        int baud;
        char parity;
        int data;
        // A code rather than a count: 1 and 2 mean themselves and 3 means one and a half, which is
        // why "1.5" gives 3 while a written "3" is refused.
        int stop;
    };
    // Spaces around fields are ignored and parity comes back in upper case. The zeros in refused
    // rows are never compared.
    const Case cases[] = {
        {"9600,n,8,1", true, 9600, 'N', 8, 1},
        {"4800,E,8,1.5", true, 4800, 'E', 8, 3},
        {" 2400 , o , 7 , 2 ", true, 2400, 'O', 7, 2},
        {"115200,m,5,1", true, 115200, 'M', 5, 1},
        {"9600,N,8", false, 0, 0, 0, 0},
        {"9600,X,8,1", false, 0, 0, 0, 0},
        {"0,N,8,1", false, 0, 0, 0, 0},
        {"fast,N,8,1", false, 0, 0, 0, 0},
        {"9600,N,9,1", false, 0, 0, 0, 0},
        {"9600,N,8,3", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SerialPort::LineSettings s;
        EXPECT_EQ(SerialPort::parseSettings(c.text, &s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s.baud, c.baud) << c.text;
            EXPECT_EQ(s.parity, c.parity) << c.text;
            EXPECT_EQ(s.dataBits, c.data) << c.text;
            EXPECT_EQ(s.stopBits, c.stop) << c.text;
        }
    }
    SerialPort port;
    EXPECT_FALSE(port.setSettings("9600;n;8;1"));
    EXPECT_EQ(port.errorCode(), SerialPort::Error::BadSettings);
    EXPECT_TRUE(port.errorText().contains("9600;n;8;1"));
    EXPECT_EQ(port.settings(), QString("9600,n,8,1"));   // unchanged
    EXPECT_FALSE(port.setHandshaking(4));
    EXPECT_FALSE(port.setRThreshold(-1));
}

TEST(SerialPortDevices, PortNumberMapsToDevice)
{
    SerialPort port;
    EXPECT_EQ(port.devicePath(), QString("/dev/ttyS0"));
    ASSERT_TRUE(port.setCommPort(3));
    // Port numbers start at 1 and device numbers at 0, so port 3 is ttyS2.
    EXPECT_EQ(port.devicePath(), QString("/dev/ttyS2"));
    // The variable is looked up on each call, not when the number is set, and a bare name gets
    // "/dev/" in front.
    qputenv("TICKETRY_COMM3", "ttyUSB0");
    EXPECT_EQ(port.devicePath(), QString("/dev/ttyUSB0"));
    // The environment belongs to the whole process, so a value left here would reach later tests.
    qunsetenv("TICKETRY_COMM3");
    ASSERT_TRUE(port.setDevice("/tmp/tty-test"));
    // An explicit device wins over the port number, which is still 3.
    EXPECT_EQ(port.devicePath(), QString("/tmp/tty-test"));
    EXPECT_FALSE(port.setCommPort(0));
    EXPECT_EQ(port.errorCode(), SerialPort::Error::BadPort);
}

TEST(SerialPortDevices, MissingDeviceFailsClearly)
{
    SerialPort port;
    ASSERT_TRUE(port.setDevice("/dev/ttyNoSuchPort7"));
    EXPECT_FALSE(port.setPortOpen(true));
    EXPECT_EQ(port.errorCode(), SerialPort::Error::DeviceMissing);
    EXPECT_TRUE(port.errorText().contains("/dev/ttyNoSuchPort7"));
    EXPECT_FALSE(port.portOpen());
    // A closed port: reading and writing fail without harm.
    EXPECT_EQ(port.inputText(), QString());
    // The failed read replaces the earlier DeviceMissing error, so an empty text from a closed
    // port can be told from one with nothing waiting.
    EXPECT_EQ(port.errorCode(), SerialPort::Error::NotOpen);
    EXPECT_FALSE(port.setOutput(QString("x")));
    EXPECT_FALSE(port.setBreak(true));
}
