// 另存为 from a grid's right-click menu into a disk with little room and
// under a file-size limit, as the clerk does it: the menu entry, the save
// dialog (the type chosen in its list with the keys, the name typed), and
// the box that says why. Each format's file is whole, or the older file
// stays as it was with nothing left beside it and the box names the file
// and why. The run is a copy of this program on a small disk of its own
// (support/smalldisk.h), set up as the programs are (a write past the limit
// fails rather than ending the program).
#include "support/filesizelimit.h"
#include "support/gridui.h"
#include "support/mouse.h"
#include "support/sheetfixture.h"
#include "support/smalldisk.h"
#include "support/tempfolder.h"

#include "framework-ext/u_dw.h"
#include "framework-ext/w_main.h"
#include "runtime/application.h"
#include "runtime/dw/definition.h"
#include "runtime/pdffile.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <sys/statvfs.h>

namespace {

const char* const kRows = R"(
name: d_saveas_rows
presentation: grid
table:
  select: SELECT id, name, note FROM saveas_rows ORDER BY id
columns:
  - { name: id, type: long, dbname: saveas_rows.id, width: 300 }
  - { name: name, type: char(20), dbname: saveas_rows.name, width: 700 }
  - { name: note, type: char(60), dbname: saveas_rows.note, width: 1400 }
texts:
  - { name: id_t, text: 编号, band: header }
  - { name: name_t, text: 名称, band: header }
  - { name: note_t, text: 说明, band: header }
)";

constexpr int kRowCount = 90;
constexpr qint64 kDisk = 256 * 1024;
constexpr qint64 KB = 1024;

// The save dialog's types, in its list's order, and the suffix each gives.
enum Format { Txt, Csv, Xls, Htm, Pdf };
const char* const kSuffix[] = {"txt", "csv", "xls", "htm", "pdf"};

std::string filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')).toStdString();
}

class SaveAsWithoutRoom : public testsupport::SheetTest {};

TEST_F(SaveAsWithoutRoom, EachFormatIsWholeOrTheOlderFileStaysAndTheBoxSaysWhy)
{
    if (!testsupport::smallDisksAllowed())
        GTEST_SKIP() << testsupport::smallDiskUnavailable().toStdString();
    QTemporaryDir disk;
    ASSERT_TRUE(testsupport::madeFolder(disk));
    testsupport::runOnSmallDisk(QStringLiteral("SaveAsOnASmallDisk.DISABLED_Run"), disk.path(), kDisk, {});
}

// The run, in the copy started by the test above.
class SaveAsOnASmallDisk : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        disk_ = qEnvironmentVariable("TICKETRY_TEST_SMALL_DISK");
        ASSERT_FALSE(disk_.isEmpty()) << "run by SaveAsWithoutRoom";
        rt::setUpProcess();
        exec(QStringLiteral("CREATE TABLE saveas_rows (id INTEGER PRIMARY KEY, name VARCHAR(20), note VARCHAR(60))"));
        for (int n = 1; n <= kRowCount; ++n)
            ASSERT_DB_OK(tr(), tr().execute(QStringLiteral("INSERT INTO saveas_rows (id, name, note) VALUES (?, ?, ?)"),
                                            {rt::Value(n), rt::Value(QStringLiteral("第%1业务部").arg(n)),
                                             rt::Value(QStringLiteral("负责第%1片区的团体票与散客票").arg(n))}));
        ASSERT_COMMITS(tr());
        sheet_ = openSheet<w_main>();
        ASSERT_TRUE(sheet_);
        sheet_->setSize(3200, 2400);
        dw_ = sheet_->createControl<u_dw>(QStringLiteral("dw_rows"));
        dw_->move(100, 100);
        dw_->setSize(3000, 2000);
        QString error;
        auto def = rt::dw::parseDefinition(QString::fromUtf8(kRows), QStringLiteral("d_saveas_rows"), &error);
        ASSERT_TRUE(def) << error.toStdString();
        ASSERT_EQ(dw_->setDefinition(def), 1);
        ASSERT_EQ(dw_->of_settransobject(&trans()), 1);
        ASSERT_EQ(dw_->retrieve(), kRowCount);
        ASSERT_TRUE(testsupport::makeActive(frame()->widget()->window()));
    }

    void exec(const QString& sql) { ASSERT_DB_OK(tr(), tr().execute(sql)); }

    // 另存为 ... from the grid's menu into <disk>/rows.<suffix>: the name
    // field clicked into, Tab to the type list and the type picked there with
    // the Down key, the folder looked at (the dialog reads it in the
    // background; a file the name begins then comes up as it is typed), and
    // back in the name field the bare name typed over what it holds.
    void saveAs(Format format)
    {
        const QString older = QFileInfo::exists(file(format)) ? QFileInfo(file(format)).fileName() : QString();
        testsupport::UiDriver files;
        files.onFileDialog([&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_TRUE(name && types);
            dialog->setDirectory(disk_);
            testsupport::mouseClick(name);
            testsupport::keyClick(name, Qt::Key_Tab);
            for (int i = 0; i < int(format); ++i)
                testsupport::keyClick(types, Qt::Key_Down);
            EXPECT_TRUE(dialog->selectedNameFilter().contains(QLatin1String(kSuffix[format])));
            if (!older.isEmpty())
                testsupport::waitForFileInDialog(dialog, older);
            testsupport::mouseClick(name);
            testsupport::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            testsupport::keyClicks(name, QStringLiteral("rows"));
            testsupport::pressSave(dialog);
        });
        clearMessages();
        testsupport::gridMenu(ui, dw_, 1, QStringLiteral("id"), QStringLiteral("另存为 ..."));
        EXPECT_EQ(files.driven, 1);
    }

    QString file(Format format) const { return disk_ + QStringLiteral("/rows.") + QLatin1String(kSuffix[format]); }

    QString disk_;
    QPointer<w_main> sheet_;
    u_dw* dw_ = nullptr;
};

TEST_F(SaveAsOnASmallDisk, DISABLED_Run)
{
    struct statvfs fs {};
    ASSERT_EQ(statvfs(QFile::encodeName(disk_).constData(), &fs), 0);
    ASSERT_LE(qint64(fs.f_blocks * fs.f_frsize), kDisk) << "not on the small disk";

    // Each format written with room: the whole file, and its size, which
    // puts the cases below on either side of what fits.
    qint64 size[5] = {};
    for (const Format f : {Txt, Csv, Xls, Htm, Pdf}) {
        saveAs(f);
        EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'\n').toStdString();
        size[f] = QFileInfo(file(f)).size();
        if (f == Pdf)
            EXPECT_TRUE(rt::pdf::isWholePdf(file(f)));
        QFile::remove(file(f));
    }
    const QString rows = QStringLiteral("第%1业务部").arg(kRowCount);
    ASSERT_GT(size[Txt], 4 * KB);
    ASSERT_LE(size[Txt], 8 * KB);
    ASSERT_GT(size[Csv], 4 * KB);
    ASSERT_LE(size[Csv], 8 * KB);
    ASSERT_GT(size[Htm], 8 * KB);
    ASSERT_LE(size[Htm], 12 * KB);
    ASSERT_GT(size[Xls], 16 * KB);
    ASSERT_LE(size[Xls], 64 * KB);

    // free: bytes left on the disk; limit: the file-size limit (0: none).
    // A PDF needs room for a mended copy of itself and more.
    struct Case {
        Format format;
        qint64 free;
        qint64 limit;
        bool whole;
    } const cases[] = {
        {Txt, 4 * KB, 0, false},  {Txt, 8 * KB, 0, true},  {Txt, 12 * KB, 0, true},  {Csv, 4 * KB, 0, false},
        {Csv, 16 * KB, 0, true},  {Htm, 4 * KB, 0, false}, {Htm, 8 * KB, 0, false},  {Htm, 12 * KB, 0, true},
        {Htm, 16 * KB, 0, true},  {Xls, 8 * KB, 0, false}, {Xls, 16 * KB, 0, false}, {Pdf, 12 * KB, 0, false},
        {Pdf, 16 * KB, 0, false}, {Txt, 0, 4 * KB, false}, {Csv, 0, 8 * KB, true},   {Htm, 0, 8 * KB, false},
        {Xls, 0, 16 * KB, false}, {Xls, 0, 64 * KB, true}, {Pdf, 0, 4 * KB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << kSuffix[c.format] << " free " << c.free << " limit " << c.limit);
        const QString target = file(c.format);
        putFile(target, "an older file");
        if (c.free > 0)
            ASSERT_NO_FATAL_FAILURE(testsupport::leaveFree(disk_, c.free));
        {
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.limit > 0) {
                limit.emplace(rlim_t(c.limit));
                ASSERT_TRUE(limit->isSet());
            }
            saveAs(c.format);
        }
        QFile::remove(disk_ + QStringLiteral("/filler"));
        if (c.whole) {
            EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'\n').toStdString();
            EXPECT_EQ(QFileInfo(target).size(), size[c.format]);
            if (c.format != Pdf)
                EXPECT_TRUE(QString::fromUtf8(getFile(target)).contains(rows)) << "the last row is there";
        } else {
            const QString why = c.limit > 0 ? QStringLiteral("超出文件大小的限制（%1 KB）").arg(c.limit / KB)
                                            : QStringLiteral("磁盘已满");
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].title, QStringLiteral("错误信息"));
            EXPECT_EQ(messages()[0].text, QStringLiteral("无法写入文件 %1，%2").arg(target, why));
            EXPECT_EQ(getFile(target), QByteArray("an older file"));
        }
        EXPECT_EQ(filesIn(disk_), QStringLiteral("rows.%1").arg(QLatin1String(kSuffix[c.format])).toStdString());
        QFile::remove(target);
    }
}

}  // namespace
