// A print into a PDF on a disk without room, and under a file-size limit,
// in the running program (a copy of this test program started through the
// launcher, on a small disk of its own: support/smalldisk.h): the print
// fails and names the file and why, whatever page it stopped at; the older
// file stays as it was, nothing is left beside it, and the program goes on
// with its sheet. A write past the file-size limit is no end of the program:
// nothing here ignores the kernel's signal for it but the program's own
// start-up. The other files the program writes (registry, profiles,
// database.ini, its error log) fail as plainly under the limit.
#include "support/endtoend.h"
#include "support/filesizelimit.h"
#include "support/gridui.h"
#include "support/printui.h"
#include "support/smalldisk.h"
#include "support/tempfolder.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/app/qarn_globals.h"
#include "framework/app/qarn_logfile.h"
#include "runtime/paths.h"
#include "runtime/pdffile.h"
#include "runtime/profile.h"
#include "sharedkit/w_wh_bmb.h"

#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <sys/statvfs.h>

namespace {

using testsupport::settle;

// Departments enough for pages past the first 16 KB of the PDF.
constexpr int kDepartments = 600;
constexpr qint64 kDisk = 256 * 1024;

// The folders' files, hidden ones too.
std::string filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')).toStdString();
}

class PdfWithoutRoom : public testsupport::EndToEndTest {
protected:
    // The message boxes shown since the last print, one a line.
    std::string shownBoxes() const { return messages_.join(QLatin1Char('\n')).toStdString(); }

    // The grid printed into `pdf` from the service dialog, as the clerk does
    // it: 打印至文件, the file chosen in the save dialog.
    void printInto(u_dw* dw, const QString& pdf)
    {
        testsupport::UiDriver files;
        files.onFileDialog([&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            dialog->setDirectory(QFileInfo(pdf).absolutePath());
            // The older file is there: once the dialog has read the folder
            // (in the background) and shows it, typing the name brings up the
            // name's completion list, which holds the keys; the clerk's
            // Return there goes on to the name and saves.
            ASSERT_TRUE(testsupport::waitForFileInDialog(dialog, QFileInfo(pdf).fileName()));
            name->clear();
            testsupport::keyClicks(name, QFileInfo(pdf).fileName());
            QWidget* completions = name->completer() ? name->completer()->popup() : nullptr;
            ASSERT_TRUE(completions);
            ASSERT_TRUE(QTest::qWaitFor([completions] { return completions->isVisible(); }, 30000))
                << "no completion list shows the older file";
            testsupport::keyClick(completions, Qt::Key_Return);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the save dialog did not take the name";
                dialog->reject();
            }
        });
        messages_.clear();
        testsupport::printFromServiceDialog(ui_, dw, 1, QStringLiteral("dept_code"), true);
        EXPECT_EQ(files.driven, 1);
    }
};

TEST_F(PdfWithoutRoom, ThePrintNamesTheFullDiskOrTheSizeLimitAndTheProgramGoesOn)
{
    if (!testsupport::smallDisksAllowed())
        GTEST_SKIP() << "this system lets no user make a small disk (user namespaces)";
    const QString disk = root_ + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    runCopy(QStringLiteral("PdfWithoutRoomRun"), [&](QProcess& copy, QProcessEnvironment& env) {
        testsupport::onSmallDisk(copy, disk, kDisk);
        env.insert(QStringLiteral("TICKETRY_TEST_SMALL_DISK"), disk);
        if (isPg())   // the copy's own connections on the program's database
            env.insert(QStringLiteral("TICKETRY_TEST_PEER_DB"), databaseForPeer());
    });
}

// The run, in the copy started by the test above.
class PdfWithoutRoomRun : public PdfWithoutRoom {};

TEST_F(PdfWithoutRoomRun, DISABLED_OnASmallDisk)
{
    const QString disk = qEnvironmentVariable("TICKETRY_TEST_SMALL_DISK");
    if (qEnvironmentVariableIsEmpty("TICKETRY_TEST_E2E_DIR") || disk.isEmpty())
        GTEST_SKIP() << "started by PdfWithoutRoom";
    struct statvfs fs {};
    ASSERT_EQ(statvfs(QFile::encodeName(disk).constData(), &fs), 0);
    ASSERT_LE(qint64(fs.f_blocks * fs.f_frsize), kDisk) << "not on the small disk";

    startAsDefaultOperator([&](w_app_main* main) {
        {
            std::unique_ptr<rt::Transaction> t = newTransaction();
            t->setServerName(server());
            ASSERT_DB_OK(*t, t->connect());
            for (int n = 1; n <= kDepartments; ++n)
                ASSERT_DB_OK(*t,
                             t->execute(QStringLiteral("INSERT INTO department (dept_code, dept_name, dept_comment) "
                                                       "VALUES (?, ?, ?)"),
                                        {rt::Value(QStringLiteral("D%1").arg(n, 4, 10, QLatin1Char('0'))),
                                         rt::Value(QStringLiteral("第%1业务部").arg(n)),
                                         rt::Value(QStringLiteral("负责第%1片区的团体票与散客票").arg(n))}));
            ASSERT_COMMITS(*t);
            t->disconnect();
        }
        testsupport::pressBarItem(main, QStringLiteral("部门资料维护"));
        w_wh_bmb* sheet = nullptr;
        for (rt::ui::Window* s : main->sheets())
            if (auto* w = qobject_cast<w_wh_bmb*>(s))
                sheet = w;
        ASSERT_TRUE(sheet);
        settle();
        ASSERT_EQ(sheet->dw_1->rowCount(), kDepartments);

        // 8 to 16 KB left on the disk: the PDF stops at a page, not at its end.
        const QString pdf = disk + QStringLiteral("/dept.pdf");
        const QString filler = disk + QStringLiteral("/filler");
        for (const qint64 free : {8 * 1024, 12 * 1024, 16 * 1024}) {
            SCOPED_TRACE(free);
            putFile(pdf, "an older file");
            ASSERT_NO_FATAL_FAILURE(testsupport::leaveFree(disk, free));
            printInto(sheet->dw_1, pdf);
            EXPECT_EQ(shownBoxes(),
                      QStringLiteral("错误信息|打印失败：无法写入文件 %1，磁盘已满").arg(pdf).toStdString());
            EXPECT_EQ(getFile(pdf), QByteArray("an older file"));
            EXPECT_EQ(filesIn(disk), "dept.pdf filler");
        }

        // With room, under a file-size limit of 12 KB: the limit is named.
        QFile::remove(filler);
        putFile(pdf, "an older file");
        {
            const testsupport::FileSizeLimit limit(12 * 1024);
            ASSERT_TRUE(limit.isSet());
            printInto(sheet->dw_1, pdf);
        }
        EXPECT_EQ(
            shownBoxes(),
            QStringLiteral("错误信息|打印失败：无法写入文件 %1，超出文件大小的限制（12 KB）").arg(pdf).toStdString());
        EXPECT_EQ(getFile(pdf), QByteArray("an older file"));
        EXPECT_EQ(filesIn(disk), "dept.pdf");

        // The program's other files under a limit they do not fit: each
        // write fails and leaves its file as it was.
        const QString config = root_ + QStringLiteral("/config");
        const QString app = gnv_app->of_get_applocation();
        const std::string configBefore = filesIn(config);
        const QByteArray settings = getFile(config + QStringLiteral("/database.ini"));
        const QByteArray registry = getFile(rt::registryFile());
        const QByteArray log = getFile(app + QStringLiteral("/error1.log"));
        {
            const testsupport::FileSizeLimit limit(16);
            ASSERT_TRUE(limit.isSet());
            EXPECT_EQ(rt::registrySet(QStringLiteral("HKEY_CURRENT_USER\\Software\\orvex\\test"),
                                      QStringLiteral("value"), QStringLiteral("written under the limit")),
                      -1);
            EXPECT_EQ(rt::setProfileString(config + QStringLiteral("/office.ini"), QStringLiteral("office"),
                                           QStringLiteral("support"), QStringLiteral("written under the limit")),
                      -1);
            EXPECT_FALSE(rt::writePrivateFile(config + QStringLiteral("/database.ini"),
                                              QByteArray("[database]\ndatabase=written under the limit\n")));
            EXPECT_FALSE(qarn_write_logentry(QStringLiteral("error1.log"), QStringLiteral("error2.log"),
                                             QStringLiteral("written under the limit")));
        }
        EXPECT_EQ(getFile(config + QStringLiteral("/database.ini")), settings);
        EXPECT_EQ(getFile(rt::registryFile()), registry);
        EXPECT_EQ(filesIn(config), configBefore);
        EXPECT_EQ(getFile(app + QStringLiteral("/error1.log")), log);  // not even the entry's header

        // With room and no limit, the same print goes through.
        printInto(sheet->dw_1, pdf);
        EXPECT_EQ(shownBoxes(), "");
        EXPECT_TRUE(rt::pdf::isWholePdf(pdf));
        EXPECT_EQ(filesIn(disk), "dept.pdf");
        chooseFromMenu(main, QStringLiteral("系统[&S]"), QStringLiteral("退出"));
    });
    EXPECT_EQ(run(), 0);
}

}  // namespace
