// The serial capture window on a pseudo-terminal pair (port 3 of the test's
// registry file is the pty's device): what it receives reaches a stand-in
// sale entry, upper-cased and in order, also while that shows a modal
// dialog; a display cut inside a character (also while that dialog is open);
// NULs, a malformed byte, a burst larger than the input buffer;
// text without a sale entry; line errors; a port it cannot open.
#include "support/businessfixture.h"
#include "support/pty.h"
#include "support/runtimefolder.h"
#include "tktinputstandin.h"

#include "framework-ext/n_msgattributes.h"
#include "framework/base/qarn_base.h"
#include "runtime/files.h"
#include "runtime/registry.h"
#include "runtime/strings.h"
#include "runtime/ui/messagebox.h"
#include "runtime/ui/serialport.h"
#include "sharedkit/w_mscomm.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

using rt::ui::SerialPort;

namespace {

const QString kCaptureKey = QString::fromLatin1(kSerialRegistryKey);

class SerialCapture : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(testsupport::madeFolder(registryDir_));
        rt::setRegistryFile(registryDir_.filePath(QStringLiteral("registry.ini")));
        ASSERT_EQ(rt::registrySet(kCaptureKey, QStringLiteral("com_port"), QStringLiteral("3")), 1);
        device_ = std::make_unique<ScopedEnv>("TICKETRY_COMM3", pty.path());
        gnv_app->of_set_errorlogsvr(true);
    }
    void TearDown() override
    {
        BusinessTest::TearDown();
        device_.reset();
        rt::setRegistryFile(QString());
    }

    // The capture window opened as a sheet, once its posted set-up has run
    // (null when it closed itself meanwhile).
    w_mscomm* openCapture()
    {
        QPointer<w_mscomm> w = openSheet<w_mscomm>();
        if (!w)
            return nullptr;
        (void)QTest::qWaitFor([&] { return !w || !w->isOpen() || w->ole_mscomm->portOpen(); }, 3000);
        return w && w->isOpen() ? w.data() : nullptr;
    }
    QString errorLog() const
    {
        QFile f(appFolder() + QStringLiteral("error1.log"));
        return f.open(QIODevice::ReadOnly) ? rt::fromGbk(f.readAll()) : QString();
    }

    testsupport::Pty pty;
    QTemporaryDir registryDir_;
    std::unique_ptr<ScopedEnv> device_;
};

TEST_F(SerialCapture, PiecesReachTheSaleEntryUpperCasedInOrderAlsoUnderItsDialog)
{
    QPointer<tktinput_standin> entry = openSheet<tktinput_standin>();
    ASSERT_TRUE(entry);
    QPointer<w_mscomm> w = openCapture();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->widget()->isVisible());
    // The line as the window sets it; the missing values were written.
    SerialPort* port = w->ole_mscomm;
    EXPECT_EQ(w->is_setting, QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(port->commPort(), 3);
    EXPECT_EQ(port->devicePath(), pty.path());
    EXPECT_EQ(port->handshaking(), int(SerialPort::RtsCts));
    EXPECT_TRUE(port->rtsEnable() && port->dtrEnable() && port->eofEnable() && port->nullDiscard());
    EXPECT_EQ(port->inBufferSize(), 2048);
    EXPECT_EQ(port->rThreshold(), 1);
    EXPECT_EQ(port->inputLen(), 0);
    QString stored;
    EXPECT_EQ(rt::registryGet(kCaptureKey, QStringLiteral("parity"), stored), 1);
    EXPECT_EQ(stored, QStringLiteral("NONE"));

    // Each piece is sent once the one before has arrived: the first opens
    // the entry's dialog, the next two come while it is open.
    entry->modalUntil = 3;
    const QString sent[] = {QStringLiteral(" 1.zhang/san 2.李四 kq8n2\r\n"),
                            QStringLiteral(" 3.  ca1501 y   mo12jan  peksha hk2   0800 1010\r\n"),
                            QStringLiteral("  4.bjs/t 010-12345678 \r\n")};
    int next = 0;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (next < 3 && entry && entry->pieces.size() == next)
            pty.send(rt::toGbk(sent[next++]));
    });
    feeder.start(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry && entry->pieces.size() >= 3 && !entry->dialogOpen; }, 10000));
    EXPECT_EQ(entry->pieces, (QStringList{QStringLiteral(" 1.ZHANG/SAN 2.李四 KQ8N2\r\n"),
                                          QStringLiteral(" 3.  CA1501 Y   MO12JAN  PEKSHA HK2   0800 1010\r\n"),
                                          QStringLiteral("  4.BJS/T 010-12345678 \r\n")}));
    EXPECT_EQ(entry->underDialog, 2);
    EXPECT_EQ(entry->agentRecs, QStringList(3, QString()));
    EXPECT_TRUE(w->ole_mscomm->portOpen());
}

TEST_F(SerialCapture, TheLineSettingsFollowTheRegistry)
{
    QPointer<w_mscomm> w = openCapture();
    ASSERT_TRUE(w);
    struct Case {
        const char *baud, *parity, *stop, *setting;
    } cases[] = {
        {"4800", "even", "1.5", "4800,E,8,1.5"},
        {"2400", "ODD", "2", "2400,O,8,2"},
        {"9600", "space", "1", "9600,N,8,1"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(rt::registrySet(kCaptureKey, QStringLiteral("baud_rate"), QString::fromLatin1(c.baud)), 1);
        ASSERT_EQ(rt::registrySet(kCaptureKey, QStringLiteral("parity"), QString::fromLatin1(c.parity)), 1);
        ASSERT_EQ(rt::registrySet(kCaptureKey, QStringLiteral("stop_bit"), QString::fromLatin1(c.stop)), 1);
        EXPECT_EQ(w->ue_get_setting(), 0);
        EXPECT_EQ(w->is_setting, QString::fromLatin1(c.setting));
    }
}

TEST_F(SerialCapture, OnlyNonBlankTextIsForwardedWholeAndNulsAndBadBytesNeverReachIt)
{
    QPointer<tktinput_standin> entry = openSheet<tktinput_standin>();
    QPointer<w_mscomm> w = openCapture();
    ASSERT_TRUE(entry && w);
    // Blanks only (or nothing) are not forwarded; a line break is, and
    // blanks around text stay.
    for (const QString& text :
         {QString(), QString(""), QStringLiteral("   "), QStringLiteral("\r\n"), QStringLiteral("  rt kq8n2 ")})
        w->ue_result(text);
    EXPECT_EQ(entry->pieces, (QStringList{QStringLiteral("\r\n"), QStringLiteral("  RT KQ8N2 ")}));

    // On the line: NULs are dropped, a byte that is no GBK character
    // arrives as the replacement character, a Chinese name whole.
    entry->pieces.clear();
    QByteArray line("rt\0 kq\0\0", 8);
    line += "8n2 \xff" + rt::toGbk(QStringLiteral("张三\r\n"));
    pty.send(line);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->pieces.join(QString()).endsWith(QStringLiteral("\r\n")); }, 3000));
    EXPECT_EQ(entry->pieces.join(QString()), QStringLiteral("RT KQ8N2 \uFFFD张三\r\n"));
}

TEST_F(SerialCapture, ADisplayCutInsideACharacterEndsThereAndTheNextStartsClean)
{
    QPointer<tktinput_standin> entry = openSheet<tktinput_standin>();
    QPointer<w_mscomm> w = openCapture();
    ASSERT_TRUE(entry && w);
    // The first display stops after the first byte of 李: that byte waits
    // for its second until the line has stayed quiet, then goes.
    const QByteArray cut = rt::toGbk(QStringLiteral(" 1.张三 kq8n2\r\n 2.李")).chopped(1);
    pty.send(cut);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !entry->pieces.isEmpty() && w && w->ole_mscomm->inBufferCount() == 0; }, 10000))
        << "the half character still waits";
    EXPECT_EQ(entry->pieces.join(QString()), QStringLiteral(" 1.张三 KQ8N2\r\n 2."));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("半个汉字已丢弃")));
    // The next display begins with a letter that would have made a
    // character with that byte.
    entry->pieces.clear();
    pty.send("a 1.WANG/WU kq8n3\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->pieces.join(QString()).endsWith(QStringLiteral("\r\n")); }, 10000));
    EXPECT_EQ(entry->pieces.join(QString()), QStringLiteral("A 1.WANG/WU KQ8N3\r\n"));

    // The display's last read brings the half character alone (no text to
    // read, so no receive event): the quiet time counts from it all the same.
    entry->pieces.clear();
    pty.send(cut.chopped(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->pieces.join(QString()).endsWith(QStringLiteral(" 2.")); }, 10000));
    pty.send(cut.right(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return errorLog().count(QStringLiteral("半个汉字已丢弃")) == 2; }, 10000))
        << "the half character still waits";
    pty.send("a 1.WANG/WU kq8n3\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return entry->pieces.join(QString()).endsWith(QStringLiteral("KQ8N3\r\n")); }, 10000));
    EXPECT_EQ(entry->pieces.join(QString()), QStringLiteral(" 1.张三 KQ8N2\r\n 2.A 1.WANG/WU KQ8N3\r\n"));

    // A character whose halves come apart within a display stays whole (a
    // quiet time no busy machine reaches between the two sends).
    w->setDisplayEndQuietMs(600000);
    entry->pieces.clear();
    const QByteArray name = rt::toGbk(QStringLiteral("王五\r\n"));
    pty.send(name.left(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->ole_mscomm->inBufferCount() == 1; }, 10000));
    pty.send(name.mid(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->pieces.join(QString()).endsWith(QStringLiteral("\r\n")); }, 10000));
    EXPECT_EQ(entry->pieces.join(QString()), QStringLiteral("王五\r\n"));
}

TEST_F(SerialCapture, ADisplayCutInsideACharacterEndsThereWhileTheSaleEntrysDialogIsOpen)
{
    QPointer<tktinput_standin> entry = openSheet<tktinput_standin>();
    QPointer<w_mscomm> w = openCapture();
    ASSERT_TRUE(entry && w);
    // The cut display opens the entry's dialog, which stays until the next
    // display has come (or for some seconds); the line falls quiet
    // meanwhile. The next display is sent from the dialog's event loop once
    // the half character has gone.
    entry->modalUntil = 2;
    bool droppedUnderDialog = false;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (droppedUnderDialog || !entry || !entry->dialogOpen || w->ole_mscomm->inBufferCount() != 0
            || !errorLog().contains(QStringLiteral("半个汉字已丢弃")))
            return;
        droppedUnderDialog = true;
        pty.send("a 1.WANG/WU kq8n3\r\n");
    });
    feeder.start(20);
    pty.send(rt::toGbk(QStringLiteral(" 1.张三 kq8n2\r\n 2.李")).chopped(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry && !entry->pieces.isEmpty() && !entry->dialogOpen; }, 20000));
    EXPECT_TRUE(droppedUnderDialog) << "the half character waited while the dialog was open";
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->pieces.size() >= 2; }, 10000));
    EXPECT_EQ(entry->pieces,
              (QStringList{QStringLiteral(" 1.张三 KQ8N2\r\n 2."), QStringLiteral("A 1.WANG/WU KQ8N3\r\n")}));
    EXPECT_EQ(entry->underDialog, 1);
}

TEST_F(SerialCapture, ABurstLargerThanTheInputBufferArrivesWholeInBufferSizedPieces)
{
    QPointer<tktinput_standin> entry = openSheet<tktinput_standin>();
    QPointer<w_mscomm> w = openCapture();
    ASSERT_TRUE(entry && w);
    QString display;
    for (int line = 1; display.size() < 10240; ++line)
        display +=
            QStringLiteral("%1.rmk ca/kq8n2 passenger wang/wu 王五 note %2 abcdefghij\r\n").arg(line, 2).arg(line);
    const QString wanted = rt::upper(display);
    QByteArray rest = rt::toGbk(display);
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] { rest.remove(0, pty.sendSome(rest)); });
    feeder.start(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->pieces.join(QString()).size() >= wanted.size(); }, 15000))
        << entry->pieces.join(QString()).size() << " of " << wanted.size();
    EXPECT_EQ(entry->pieces.join(QString()), wanted);
    EXPECT_GE(entry->pieces.size(), 5);
    for (const QString& piece : entry->pieces)
        EXPECT_LE(rt::len(piece), 2048);
}

TEST_F(SerialCapture, TextWithoutASaleEntryIsDroppedAndTheNextPieceGoesOnItsOwn)
{
    QPointer<w_mscomm> w = openCapture();
    ASSERT_TRUE(w);
    pty.send("rt kq8n2\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return errorLog().contains(QStringLiteral("已丢弃")); }, 3000));
    EXPECT_FALSE(errorLog().contains(QStringLiteral("KQ8N2"), Qt::CaseInsensitive)) << "the text is never logged";
    QPointer<tktinput_standin> entry = openSheet<tktinput_standin>();
    ASSERT_TRUE(entry);
    pty.send("next\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !entry->pieces.isEmpty(); }, 3000));
    EXPECT_EQ(entry->pieces, QStringList{QStringLiteral("NEXT\r\n")});
}

TEST_F(SerialCapture, OneLineErrorBoxOfACodeAtATimeAndTheLineStaysOpen)
{
    QPointer<w_mscomm> w = openCapture();
    ASSERT_TRUE(w);
    QStringList shown;
    qarn_set_messagebox_hook([&](n_msgattributes& box) {
        shown << box.is_title + QLatin1Char('|') + box.is_text;
        box.ii_buttonclicked = 1;
        if (shown.size() == 1) {  // while the first box is open the line reports again
            w->wf_line_error(1001);
            w->wf_line_error(1004);
            w->wf_line_error(SerialPort::EvCts);
        }
    });
    w->wf_line_error(1001);
    w->wf_line_error(1001);  // that box has closed: shown again
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("提示信息|串口,A Break signal was received. "),
                           QStringLiteral("提示信息|串口,Framing Error. The hardware detected a framing error. "),
                           QStringLiteral("提示信息|串口,A Break signal was received. ")}));
    EXPECT_EQ(errorLog().count(QStringLiteral("A Break signal")), 1);
    EXPECT_TRUE(w->ole_mscomm->portOpen());
    EXPECT_EQ(w_mscomm::wf_line_error_text(1011),
              QStringLiteral("串口,Unexpected error retrieving Device Control Block (DCB) for the port."));
}

TEST_F(SerialCapture, APortItCannotOpenIsNamedOnceAndOnlyTheWindowCloses)
{
    QPointer<tktinput_standin> entry = openSheet<tktinput_standin>();
    ASSERT_TRUE(entry);
    std::unique_ptr<SerialPort> holder(rt::create<SerialPort>());
    ASSERT_TRUE(holder->setDevice(pty.path()));
    ASSERT_TRUE(holder->setPortOpen(true));
    const QString missing = QStringLiteral("/dev/ttyNoSuchPort7");
    struct Case {
        const char* name;
        QString device;
        QString text;
    } cases[] = {
        {"missing", missing,
         QStringLiteral("串口COM3（/dev/ttyNoSuchPort7）不能打开：设备不存在。\r\n将无法从终端串口取数据。")},
        {"busy", pty.path(),
         QStringLiteral(
             "串口COM3（%1）不能打开：设备正被其他程序使用，或没有打开它的权限。\r\n将无法从终端串口取数据。")
             .arg(pty.path())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearMessages();
        ScopedEnv device("TICKETRY_COMM3", c.device);
        QPointer<w_mscomm> w = openSheet<w_mscomm>();
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w || !w->isOpen(); }, 3000));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
        EXPECT_EQ(messages()[0].text, c.text);
        EXPECT_TRUE(errorLog().contains(c.device)) << "the port's own reason is logged";
        // The application goes on: the frame, the sale entry, a new window.
        EXPECT_TRUE(frame()->isOpen());
        EXPECT_TRUE(entry && entry->isOpen());
        EXPECT_EQ(w_mscomm::running(), nullptr);
    }
    rt::destroy(holder.release());
}

TEST_F(SerialCapture, UnreadableSettingsCloseTheWindowBeforeThePortIsTouched)
{
    // No value can be written: the registry file is read-only and empty of them.
    ASSERT_EQ(rt::registryDelete(kCaptureKey, QStringLiteral("com_port")), 1);
    ASSERT_TRUE(rt::setReadOnly(rt::registryFile(), true));
    QStringList plain;
    rt::ui::setMessageBoxHook([&](const rt::ui::MessageBoxRequest& r) {
        plain << r.title + QLatin1Char('|') + r.text;
        return 1;
    });
    QPointer<w_mscomm> w = rt::create<w_mscomm>();
    rt::ui::openSheet(w, frame());
    rt::ui::setMessageBoxHook({});
    EXPECT_TRUE(!w || !w->isOpen());
    EXPECT_EQ(plain,
              QStringList{QStringLiteral("错误信息|设置系统注册表信息失败！！！\n无法写入文件 %1，没有写入的权限")
                              .arg(rt::registryFile())});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("不能的到串口参数，将无法从终端串口取数据？"));
    // The pty was never opened: another opener has it at once.
    SerialPort other;
    ASSERT_TRUE(other.setDevice(pty.path()));
    EXPECT_TRUE(other.setPortOpen(true));
    other.setPortOpen(false);
}

TEST_F(SerialCapture, OneCaptureWindowAtATime)
{
    QPointer<w_mscomm> first = openCapture();
    ASSERT_TRUE(first);
    QPointer<w_mscomm> second = rt::create<w_mscomm>();
    rt::ui::openSheet(second, frame());
    QApplication::processEvents();
    EXPECT_TRUE(!second || !second->isOpen());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(w_mscomm::running(), first.data());
    EXPECT_TRUE(first->ole_mscomm->portOpen());
    // Closing the window releases the line.
    rt::ui::close(first);
    EXPECT_EQ(w_mscomm::running(), nullptr);
    SerialPort other;
    ASSERT_TRUE(other.setDevice(pty.path()));
    EXPECT_TRUE(other.setPortOpen(true));
    other.setPortOpen(false);
}

}  // namespace
