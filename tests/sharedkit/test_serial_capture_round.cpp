// From the main window: the operator opens a (stand-in) sale entry and the
// capture window from their navigation items, the serial settings naming a
// pseudo-terminal; a booking display written to the line in two pieces
// reaches the sale entry, which reads it with the parser by name.
#include "support/businessfixture.h"
#include "support/endtoend.h"
#include "support/pty.h"
#include "tktinputstandin.h"

#include "runtime/registry.h"
#include "runtime/strings.h"
#include "runtime/ui/serialport.h"
#include "sharedkit/pnrfunctions.h"
#include "sharedkit/w_mscomm.h"
#include "support/tempfolder.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

class SerialCaptureRound : public testsupport::BusinessTest {
protected:
    void setUpFixture() override
    {
        BusinessTest::setUpFixture();
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(testsupport::madeFolder(registryDir_));
        rt::setRegistryFile(registryDir_.filePath(QStringLiteral("registry.ini")));
        const QString key = QString::fromLatin1(kSerialRegistryKey);
        ASSERT_EQ(rt::registrySet(key, QStringLiteral("com_port"), QStringLiteral("2")), 1);
        ASSERT_EQ(rt::registrySet(key, QStringLiteral("baud_rate"), QStringLiteral("4800")), 1);
        device_ = std::make_unique<ScopedEnv>("TICKETRY_COMM2", pty.path());
    }
    void TearDown() override
    {
        BusinessTest::TearDown();
        device_.reset();
        rt::setRegistryFile(QString());
    }
    template <class T> T* sheetOf() const
    {
        for (rt::ui::Window* s : main->sheets())
            if (auto* w = qobject_cast<T*>(s))
                return w;
        return nullptr;
    }

    testsupport::Pty pty;
    QTemporaryDir registryDir_;
    std::unique_ptr<ScopedEnv> device_;
};

TEST_F(SerialCaptureRound, ADisplayOnTheLineReachesTheSaleEntryAndParses)
{
    // The clerk at the terminal holds the sale entry and the capture.
    addOperator(QStringLiteral("E02"), QStringLiteral("李四"), QStringLiteral("pw"));
    for (int xh : {16, 37})
        exec(QStringLiteral("INSERT INTO czyqxb (emp_no, xh, yyid) VALUES ('E02', ?, 1)"), {xh});
    ASSERT_COMMITS(tr());
    ASSERT_TRUE(openMain(QStringLiteral("E02")));
    const testsupport::NavItem item{QStringLiteral("运行管理"), QStringLiteral("终端串口取数"),
                                    QStringLiteral(":/pictures/shell/终端串口取数.png"), QStringLiteral("w_mscomm"), 1};
    const std::vector<testsupport::NavItem> items = navItems();
    EXPECT_NE(std::find(items.begin(), items.end(), item), items.end());

    testsupport::pressBarItem(main, QStringLiteral("机票维护"));
    QPointer<tktinput_standin> entry = sheetOf<tktinput_standin>();
    ASSERT_TRUE(entry);
    testsupport::pressBarItem(main, QStringLiteral("终端串口取数"));
    QPointer<w_mscomm> capture = sheetOf<w_mscomm>();
    ASSERT_TRUE(capture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture->ole_mscomm->portOpen(); }, 3000));
    EXPECT_EQ(capture->ole_mscomm->settings(), QStringLiteral("4800,N,8,1"));
    EXPECT_FALSE(capture->widget()->isVisible());
    // Pressed again: still the one window, still hidden.
    testsupport::pressBarItem(main, QStringLiteral("终端串口取数"));
    int captures = 0;
    for (rt::ui::Window* s : main->sheets())
        captures += qobject_cast<w_mscomm*>(s) ? 1 : 0;
    EXPECT_EQ(captures, 1);
    EXPECT_FALSE(capture->widget()->isVisible());

    // The terminal sends the display in two pieces; the second comes while
    // the sale entry's dialog is open.
    entry->modalUntil = 2;
    const QString first = QStringLiteral(" 1.zhang/san 2.li/si kq8n2\r\n");
    const QString second = QStringLiteral(
        " 3.  ca1501 y   mo12jan  peksha hk2   0800 1010          e\r\n 4.bjs/t 010-12345678/skyway travel\r\n");
    QTimer feeder;
    int sent = 0;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (sent == 0 || (sent == 1 && entry && entry->pieces.size() == 1))
            pty.send(rt::toGbk(sent++ == 0 ? first : second));
    });
    feeder.start(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry && entry->pieces.size() >= 2 && !entry->dialogOpen; }, 10000));
    EXPECT_EQ(entry->underDialog, 1);
    const QString display = entry->pieces.join(QString());
    EXPECT_EQ(display, rt::upper(first + second));

    // The sale entry parses what it got, by name, with the locator its
    // dialog confirms.
    auto* records = rt::create<PnrRecords>();
    const std::optional<rt::Value> result = rt::callFunction(
        QStringLiteral("uf_pnr_trans"), {rt::Value(display), rt::Value(QStringLiteral("KQ8N2")), rt::Value(records)});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toLong(), 0);
    EXPECT_EQ(records->pnr.agent_rec, QStringLiteral("KQ8N2"));
    EXPECT_EQ(records->pnr.if_group, QStringLiteral("N"));
    EXPECT_EQ(records->pnr.passenger.list(), (QStringList{QStringLiteral("ZHANG/SAN"), QStringLiteral("LI/SI")}));
    rt::destroy(records);

    // The main window closes with its sheets, and the line is free again.
    rt::ui::close(main);
    EXPECT_FALSE(capture);
    rt::ui::SerialPort other;
    ASSERT_TRUE(other.setDevice(pty.path()));
    EXPECT_TRUE(other.setPortOpen(true));
    other.setPortOpen(false);
}

}  // namespace
