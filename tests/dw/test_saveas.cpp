// SaveAs, ImportString and a datastore without SQL filled by code.
#include "runtime/dw/datastore.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace rt;
using namespace rt::dw;

namespace {

// Builds the two rows the save, link, file name and import tests share. The first has a comma and
// quotes in tkt_no, which separate the formats' quoting rules, and leaves air_code3 unset. The
// second sets tkt_id alone, so its other cells show how nulls are written. Changing a value here
// changes the expected texts below.
std::unique_ptr<DataStore> filled()
{
    auto ds = std::make_unique<DataStore>();
    EXPECT_EQ(ds->setDataObject(QStringLiteral("d_stock")), 1);
    const long r1 = ds->insertRow(0);
    ds->setItem(r1, QStringLiteral("tkt_id"), Value(1));
    ds->setItem(r1, QStringLiteral("tkt_no"), Value("票,号\"1\""));
    ds->setItem(r1, QStringLiteral("face_fare"), Value("1234.5"));
    ds->setItem(r1, QStringLiteral("dt_input"), Value(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
    const long r2 = ds->insertRow(0);
    ds->setItem(r2, QStringLiteral("tkt_id"), Value(2));
    return ds;
}

}  // namespace

TEST(DwSaveAs, TextCsvAndSpreadsheet)
{
    auto ds = filled();
    EXPECT_EQ(ds->saveAsString(SaveAsType::Text, true),
              QStringLiteral("tkt_id\tair_code3\ttkt_no\ttkt_status\tface_fare\tdt_input\r\n"
                             "1\t\t票,号\"1\"\tI\t1234.50\t2024-05-06 07:08:09\r\n"
                             "2\t\t\tI\t\t\r\n"));
    // A CSV field holding a comma or quote is wrapped in quotes and its own quotes are doubled:
    // 票,号"1" becomes "票,号""1""". Plain fields stay bare.
    EXPECT_EQ(ds->saveAsString(SaveAsType::Csv, false),
              QStringLiteral("1,,\"票,号\"\"1\"\"\",I,1234.50,2024-05-06 07:08:09\r\n2,,,I,,\r\n"));
    // The spreadsheet is XML, so each cell carries its type, quotes in text become entities, and
    // the date-time takes the T form with milliseconds.
    const QString xml = ds->saveAsString(SaveAsType::Excel, true);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Data ss:Type=\"Number\">1234.50</Data>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Data ss:Type=\"String\">票,号&quot;1&quot;</Data>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Data ss:Type=\"DateTime\">2024-05-06T07:08:09.000</Data>")));

    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString file = dir.filePath(QStringLiteral("out.csv"));
    ASSERT_EQ(ds->saveAs(file, SaveAsType::Csv, true), 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file begins with the UTF-8 byte order mark, which the string from saveAsString does not
    // have.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "tkt_id,air_code3"));
    EXPECT_EQ(ds->saveAs(dir.filePath(QStringLiteral("no/such/folder/x.txt")), SaveAsType::Text), -1);
}

// Every format's file, byte for byte as the files tests/dw/saveas/ hold
// (written by the save before it streamed its rows): separators, quotes,
// markup, line breaks and blanks at the ends of texts, amounts, numbers,
// date-times, dates, times and nulls.
TEST(DwSaveAs, EachFormatWritesTheSameBytesAsTheFilesBefore)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_saveas_cells")), 1);
    // The amount is kept as text so that it reaches the decimal column without passing through a
    // double.
    struct Row {
        int id;
        const char* name;
        const char* amount;
        double rate;
        QDateTime issued;
        QDate fly;
        QTime dep;
        const char* note;
    };
    const Row rows[] = {
        {1, "北京,首都\"机场\"", "1234.5", 0.125, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 120)), QDate(2024, 5, 7),
         QTime(6, 30), "<团体> & 散客"},
        {2, " 前后有空格 ", "-0.05", 3.0, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), QDate(2000, 2, 29),
         QTime(23, 59, 59, 500), "第一行\r\n第二行\n第三行\r"},
        {3, "tab\there", "0", -1e20, {}, {}, {}, "'单引号' \"双引号\" >"},
    };
    for (const Row& row : rows) {
        const long r = ds.insertRow(0);
        ds.setItem(r, QStringLiteral("id"), Value(row.id));
        ds.setItem(r, QStringLiteral("name"), Value(QString::fromUtf8(row.name)));
        ds.setItem(r, QStringLiteral("amount"), Value(QString::fromUtf8(row.amount)));
        ds.setItem(r, QStringLiteral("rate"), Value(row.rate));
        // The third row's {} dates and times are invalid, so they are never set and the cells stay
        // null as insertRow left them.
        if (row.issued.isValid())
            ds.setItem(r, QStringLiteral("issued"), Value(row.issued));
        if (row.fly.isValid())
            ds.setItem(r, QStringLiteral("fly"), Value(row.fly));
        if (row.dep.isValid())
            ds.setItem(r, QStringLiteral("dep"), Value(row.dep));
        ds.setItem(r, QStringLiteral("note"), Value(QString::fromUtf8(row.note)));
    }
    ds.insertRow(0);  // nothing but nulls

    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const std::pair<const char*, SaveAsType> formats[] = {
        {"cells.txt", SaveAsType::Text},
        {"cells.csv", SaveAsType::Csv},
        {"cells.xls", SaveAsType::Excel},
        {"cells.htm", SaveAsType::Html},
    };
    for (const auto& [name, type] : formats) {
        SCOPED_TRACE(name);
        // TICKETRY_SOURCE_DIR is joined to the path at compile time, so the build must define it
        // as a string literal.
        QFile before(QStringLiteral(TICKETRY_SOURCE_DIR "/tests/dw/saveas/") + QLatin1String(name));
        ASSERT_TRUE(before.open(QIODevice::ReadOnly)) << before.fileName().toStdString();
        const QString file = dir.filePath(QLatin1String(name));
        ASSERT_EQ(ds.saveAs(file, type, true), 1) << ds.lastError().toStdString();
        QFile now(file);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        // Both sides are compared as raw bytes, so a changed line ending or byte order mark fails
        // too.
        EXPECT_EQ(now.readAll().toStdString(), before.readAll().toStdString());
    }
    // Hidden entries are listed so that a leftover dot file would count. The 4 is the number of
    // formats above and must change with them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4) << "nothing left beside the files";
}

// 另存为 into a name a link holds writes the file the link names (there yet
// or not) and keeps the link. A name with a NUL is refused naming why, and
// no file is made under the part before it; a folder that takes no new file
// is named as such, not as a missing one.
TEST(DwSaveAs, TheFileALinkNamesIsWrittenAndANameItCannotWriteIsRefused)
{
    auto ds = filled();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("away")));
    const QString link = dir.filePath(QStringLiteral("rows.csv"));
    const QString named = dir.filePath(QStringLiteral("away/rows.csv"));
    // The link is made before its target exists, so it dangles at first. The target sits in
    // another folder, which lets the listings below check each folder separately.
    ASSERT_TRUE(QFile::link(named, link));
    // The first pass must create the target through the dangling link; the second must overwrite
    // the file the first one left.
    for (const char* what : {"not there yet", "there"}) {
        SCOPED_TRACE(what);
        ASSERT_EQ(ds->saveAs(link, SaveAsType::Csv, true), 1) << ds->lastError().toStdString();
        // This would be false if the save had put a regular file in place of the link.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget().toStdString(), named.toStdString());
        QFile f(named);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF" "tkt_id,air_code3"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"rows.csv"});
    EXPECT_EQ(QDir(dir.filePath("away")).entryList(QDir::Files | QDir::Hidden), QStringList{"rows.csv"});

    const QString cut = dir.filePath(QStringLiteral("report"));
    // A QString can carry a NUL in its middle, but a C path ends there, which would leave just
    // "report". The message shows the NUL as a question mark.
    EXPECT_EQ(ds->saveAs(cut + QChar(u'\0') + QStringLiteral(".txt"), SaveAsType::Text), -1);
    EXPECT_EQ(ds->lastError().toStdString(),
              QStringLiteral("无法写入文件 %1?.txt，文件名含有不可用的字符").arg(cut).toStdString());
    EXPECT_FALSE(QFile::exists(cut));

    EXPECT_EQ(ds->saveAs(QStringLiteral("/proc/self/mem"), SaveAsType::Text), -1);
    EXPECT_EQ(ds->lastError().toStdString(),
              QStringLiteral("无法写入文件 /proc/self/mem，那里的文件系统不支持这样写入").toStdString());
}

// 另存为 writes every name the disk takes: 255 bytes, in ASCII or in
// Chinese (three bytes a character), leaving nothing beside the file; a
// name one byte longer is refused as too long.
TEST(DwSaveAs, ANameOfAllTheBytesTheDiskTakesIsWritten)
{
    auto ds = filled();
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    // The lengths below hold only for a limit of 255 bytes. A pathconf failure returns -1 and
    // skips the test as well.
    if (const long max = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX); max != 255)
        GTEST_SKIP() << "the temporary folder's file system takes names of " << max << " bytes";
    const QString piao(QChar(0x7968));  // 票
    // Both names come to 255 bytes: 83 × 3 + 6 for the Chinese one, 251 + 4 for the ASCII one.
    for (const QString& name : {piao.repeated(83) + QStringLiteral("ab.csv"), QString(251, u'a') + QStringLiteral(".csv")}) {
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        ASSERT_EQ(ds->saveAs(dir.filePath(name), SaveAsType::Csv, true), 1) << ds->lastError().toStdString();
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF" "tkt_id,air_code3"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        // Removed so that the next pass's listing holds its own name alone.
        ASSERT_TRUE(f.remove());
    }
    // 84 × 3 + 4 = 256 bytes, one over the limit.
    const QString tooLong = dir.filePath(piao.repeated(84) + QStringLiteral(".csv"));
    EXPECT_EQ(ds->saveAs(tooLong, SaveAsType::Csv, true), -1);
    EXPECT_EQ(ds->lastError().toStdString(), QStringLiteral("无法写入文件 %1，文件名过长").arg(tooLong).toStdString());
}

TEST(DwImport, RoundTripAndErrors)
{
    auto source = filled();
    DataStore ds;
    ds.setDataObject(QStringLiteral("d_stock"));
    EXPECT_EQ(ds.importString(source->saveAsString(SaveAsType::Text, true), 2), 2);
    EXPECT_EQ(ds.getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("票,号\"1\""));
    EXPECT_EQ(ds.getItemDecimal(1, QStringLiteral("face_fare")).toString(), QStringLiteral("1234.50"));
    EXPECT_EQ(ds.getItemStatus(1, 0), RowStatus::NewModified);
    // An empty field is imported as null, not as zero.
    EXPECT_TRUE(ds.getItem(2, QStringLiteral("face_fare")).isNull());

    DataStore csv;
    csv.setDataObject(QStringLiteral("d_stock"));
    EXPECT_EQ(csv.importString(source->saveAsString(SaveAsType::Csv), 1, -1, 1, -1, 1, true), 2);
    EXPECT_EQ(csv.getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("票,号\"1\""));

    // Columns and lines by range: fields 2..3 into columns 3..4.
    DataStore part;
    part.setDataObject(QStringLiteral("d_stock"));
    EXPECT_EQ(part.importString(QStringLiteral("x\tA1\tN\ny\tA2\tS\nz\tA3\tW\n"), 2, 3, 2, 3, 3), 2);
    EXPECT_EQ(part.getItemString(1, QStringLiteral("tkt_no")), QStringLiteral("A2"));
    EXPECT_EQ(part.getItemString(2, QStringLiteral("tkt_status")), QStringLiteral("W"));

    // A value that does not convert imports nothing.
    EXPECT_EQ(part.importString(QStringLiteral("1\n2\nabc\n")), -4);
    EXPECT_EQ(part.rowCount(), 2);
    // A start past the last line gives -1, while a start of 0 gives -3, since lines count from 1.
    EXPECT_EQ(part.importString(QStringLiteral("1\n"), 3), -1);
    EXPECT_EQ(part.importString(QStringLiteral("1\n"), 0), -3);
}

TEST(DwExternal, FilledByCodeAndRedrawFlag)
{
    DataStore ds;
    ASSERT_EQ(ds.setDataObject(QStringLiteral("d_outlookbar_data")), 1);
    EXPECT_EQ(ds.describe(QStringLiteral("DataWindow.Table.Select")), QStringLiteral("?"));
    EXPECT_EQ(ds.setRedraw(false), 1);
    EXPECT_FALSE(ds.redraw());
    for (int i = 1; i <= 3; ++i) {
        const long r = ds.insertRow(0);
        // The rows run g1, g0, g1, so equal groups are not neighbours.
        ds.setItem(r, QStringLiteral("groupname"), Value(QStringLiteral("g%1").arg(i % 2)));
        ds.setItem(r, QStringLiteral("group_id"), Value(i % 2));
    }
    EXPECT_EQ(ds.setRedraw(true), 1);
    // Two distinct groups are counted over the unsorted rows; counting changes between
    // neighbouring rows would give 3.
    EXPECT_EQ(ds.getItemNumber(1, QStringLiteral("f_groupcount")), 2.0);
    EXPECT_EQ(ds.getItemNumber(2, QStringLiteral("group_id")), 0.0);
}
