// The layout copies of the DataWindow control: the column-geometry and
// property pieces they share, the print-preview copy to a sample DataWindow
// and back, and the operator's layout file (save, load onto a fresh control,
// reset to the object's own layout), with files that were tampered with.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwprivate.h"
#include "framework-ext/n_cst_dwsvr_printpreview.h"
#include "framework-ext/u_dw.h"
#include "framework-ext/w_main.h"
#include "framework/dwservices/qarn_dwlayout.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/files.h"
#include "runtime/profile.h"
#include "runtime/strings.h"
#include "support/sheetfixture.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name is also the stem of the keys in the layout file, such as d_fw_layout_no, which the
// tests below spell out. Changing it means changing those keys too.
const QString kObject = QStringLiteral("d_fw_layout");

// Describe answers of every layout property the copies carry, in one text.
QString layoutOf(rt::ui::DataWindow* dw)
{
    // Two controls with the same layout give the same text, so one comparison covers the settings
    // and the columns. Copies, document name and sort are not part of it and are checked
    // separately.
    QString properties = QStringLiteral(
        "DataWindow.zoom DataWindow.Print.Preview.Zoom DataWindow.Print.Preview.Rulers DataWindow.Print.Orientation "
        "DataWindow.Print.Margin.Top DataWindow.Print.Margin.Right DataWindow.Print.Margin.Left "
        "DataWindow.Print.Margin.Bottom");
    // The bound is the column count of d_fw_layout, which a test below pins to 4. A single arg(c)
    // fills the four %1 places of the pattern.
    for (int c = 1; c <= 4; ++c)
        properties += QStringLiteral(" #%1.X #%1.Y #%1.width #%1.TabSequence").arg(c);
    return dw->describe(properties);
}

}  // namespace

// Pieces -----------------------------------------------------------------------------

TEST(DwLayoutPieces, AColumnEndsAtItsFirstMissingAnswer)
{
    // "!" stands for a property that is not known and "?" for one without a value; both end the
    // column. Column 3 therefore yields its X only, although its width has an answer.
    const QHash<QString, QString> answers = {
        {"#1.X", "10"}, {"#1.Y", "4"},  {"#1.width", "300"}, {"#1.TabSequence", "10"},
        {"#2.X", "!"},  {"#2.Y", "4"},  {"#2.width", "500"}, {"#2.TabSequence", "20"},   // nothing of column 2
        {"#3.X", "830"}, {"#3.Y", "?"}, {"#3.width", "260"}, {"#3.TabSequence", "30"},   // its X only
        {"#4.X", "1100"}, {"#4.Y", "4"}, {"#4.width", "400"}, {"#4.TabSequence", "?"},   // all but the tab order
    };
    // Replaces a real control. A property that is not in the table answers "!", as an unknown one
    // does.
    const auto describe = [&answers](const QString& p) { return answers.value(p, QStringLiteral("!")); };
    // The pieces of a column come in the order X, Y, Width, TabSequence, each with a leading
    // blank. A column that ends early does not stop the ones after it: column 2 gives nothing, yet
    // 3 and 4 follow.
    EXPECT_EQ(qarn_dwlayout_columnpieces(describe, 4),
              QStringLiteral(" #1.X='10' #1.Y='4' #1.Width='300' #1.TabSequence='10' #3.X='830'"
                             " #4.X='1100' #4.Y='4' #4.Width='400'"));
    EXPECT_EQ(qarn_dwlayout_columnpieces(describe, 0), QString());
}

TEST(DwLayoutPieces, QuotedValuesAreEscapedAndReadBackWhole)
{
    // Each entry is the text before the value, the property to ask for and the text after it. A
    // quote at the end of the first text marks a quoted value; Prompt has none and is written
    // bare.
    const qarn_dwlayout_piece table[] = {
        {"DataWindow.Print.DocumentName='", "name", "' "},
        {" DataWindow.Print.Prompt=", "prompt", ""},
        {" DataWindow.Print.FileName='", "file", "'"},
    };
    // The name holds a quote, a tilde and a text that looks like a further assignment. Written
    // without escaping, its quote would end the value and the rest would be read as another
    // statement.
    const QString name = QStringLiteral("O'Neil ~1' DataWindow.Table.Select='DELETE FROM t");
    const auto describe = [&name](const QString& p) {
        return p == QLatin1String("name") ? name : p == QLatin1String("prompt") ? QStringLiteral("no") : QStringLiteral("?");
    };
    const QString command = qarn_dwlayout_pieces(describe, table);
    // A tilde is doubled and a quote gets a tilde before it, so ~1' becomes ~~1~'. Unlike the
    // column pieces, these go on after a "?" and write it out as the value.
    EXPECT_EQ(command, QStringLiteral("DataWindow.Print.DocumentName='O~'Neil ~~1~' DataWindow.Table.Select=~'DELETE "
                                      "FROM t'  DataWindow.Print.Prompt=no DataWindow.Print.FileName='?'"));
    std::vector<rt::dw::ModifyStatement> statements;
    // Splitting takes the escapes off again. Three statements, not four, show that the assignment
    // inside the name stayed part of the first value.
    ASSERT_TRUE(rt::dw::DataStore::splitModify(command, &statements));
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0].value, name);
}

TEST(DwLayoutPieces, ColumnCountOfTheDefinition)
{
    // The count comes from the object's definition by name, without a control. An unknown or empty
    // name gives 0, for which no column pieces are made.
    EXPECT_EQ(qarn_dwlayout_columncount(kObject), 4);
    EXPECT_EQ(qarn_dwlayout_columncount(QStringLiteral("d_no_such_object")), 0);
    EXPECT_EQ(qarn_dwlayout_columncount(QString()), 0);
}

// Print preview ----------------------------------------------------------------------

class DwPrintPreview : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        sheet = openSheet<w_main>();
        ASSERT_TRUE(sheet);
        // Both controls show the same object on one sheet, so their layouts start alike and differ
        // only by what a test changes.
        dw = sheet->createControl<u_dw>(QStringLiteral("dw_1"));
        sample = sheet->createControl<u_dw>(QStringLiteral("dw_sample"));
        ASSERT_EQ(dw->setDataObject(kObject), 1);
        ASSERT_EQ(sample->setDataObject(kObject), 1);
        // Only dw carries the preview service. The sample is passed to its calls as the other side
        // of the copy.
        dw->of_set_printpreviewsvr(true);
        ASSERT_TRUE(dw->of_is_printpreviewsvr());
    }

    rt::ui::Window* sheet = nullptr;
    u_dw* dw = nullptr;
    u_dw* sample = nullptr;
};

TEST_F(DwPrintPreview, CopyOutCarriesSettingsAndColumnsCopyBackOnlySettings)
{
    // The same kind of name as in the pieces test, now sent through two real controls.
    const QString documentName = QStringLiteral("O'Neil's list ~ x' DataWindow.Table.Select='DELETE FROM t");
    // The values are chosen to differ from the object's own, so that the comparison with the
    // sample fails if a property is not carried over.
    ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.zoom=80 DataWindow.Print.Preview.Zoom=150 "
                                        "DataWindow.Print.Preview.Rulers=yes DataWindow.Print.Orientation=2 "
                                        "DataWindow.Print.Margin.Left=300 DataWindow.Print.Copies=3 "
                                        "#2.X=900 #2.width=700 #1.TabSequence=40 #3.Y=12")),
              QString());
    // Tildes must be doubled before the quotes are escaped. The other way round, the tilde put
    // before a quote would itself be doubled and the quote would end the value.
    ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.Print.DocumentName='")
                         + QString(documentName).replace(QLatin1String("~"), QLatin1String("~~")).replace(QLatin1String("'"), QLatin1String("~'")) + QLatin1Char('\'')),
              QString());
    // Kept to show that the copy leaves the sample's statement alone, although the document name
    // contains an assignment to it.
    const QString select = sample->describe(QStringLiteral("DataWindow.Table.Select"));

    // The direction is easy to mix up: the read call copies from the service's control to the
    // sample, and the write call copies from the sample back.
    dw->inv_printpreview->of_read_printpreview_att(sample);
    EXPECT_EQ(layoutOf(sample), layoutOf(dw));
    EXPECT_EQ(sample->describe(QStringLiteral("DataWindow.Print.Copies DataWindow.Print.DocumentName")),
              QStringLiteral("3\nO'Neil's list ~ x' DataWindow.Table.Select='DELETE FROM t"));
    EXPECT_EQ(sample->describe(QStringLiteral("DataWindow.Table.Select")), select);

    // The operator changes the sample: its settings come back, its columns do not.
    const QString columns = dw->describe(QStringLiteral("#1.X #1.Y #1.width #1.TabSequence #2.X #2.width"));
    ASSERT_EQ(sample->modify(QStringLiteral("DataWindow.zoom=120 DataWindow.Print.Preview.Zoom=75 "
                                            "DataWindow.Print.Orientation=1 DataWindow.Print.Copies=2 "
                                            "#1.X=5 #1.width=50 #1.TabSequence=0 #2.X=2000")),
              QString());
    dw->inv_printpreview->of_write_printpreview_att(sample);
    // Four of the values are the sample's new ones. The margin of 300 was set on dw at the start,
    // went out with the first copy and returns unchanged.
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.zoom DataWindow.Print.Preview.Zoom DataWindow.Print.Orientation "
                                          "DataWindow.Print.Copies DataWindow.Print.Margin.Left")),
              QStringLiteral("120\n75\n1\n2\n300"));
    EXPECT_EQ(dw->describe(QStringLiteral("#1.X #1.Y #1.width #1.TabSequence #2.X #2.width")), columns);
}

TEST_F(DwPrintPreview, WithoutTargetOrControlNothingHappens)
{
    dw->inv_printpreview->of_read_printpreview_att(nullptr);
    dw->inv_printpreview->of_write_printpreview_att(nullptr);
    // A service created on its own has no control to copy from. It belongs to no control either,
    // so the test destroys it.
    auto* unbound = rt::create<n_cst_dwsvr_printpreview>();
    const QString before = layoutOf(sample);
    // Makes dw differ from the sample, so an unchanged sample is not merely the result of two
    // equal layouts.
    dw->modify(QStringLiteral("DataWindow.zoom=50"));
    unbound->of_read_printpreview_att(sample);
    EXPECT_EQ(layoutOf(sample), before);
    rt::destroy(unbound);
}

// Layout file ------------------------------------------------------------------------

class DwPrivate : public testsupport::SheetTest {
protected:
    void setUpFixture() override
    {
        SheetTest::setUpFixture();
        // The operator's number becomes the name of the layout file, here op01.dwp in the
        // application folder. It has to be set before a save or load.
        gnv_app->of_set_userid(QStringLiteral("op01"));
        gnv_app->of_set_dwprivatesvr(true);
        ASSERT_TRUE(gnv_app->of_is_dwprivatesvr());
        svc = gnv_app->inv_dwprivate;
    }

    QString file() const { return appFolder() + QStringLiteral("op01.dwp"); }

    // A control on a new sheet of class w_main, showing `object`.
    u_dw* freshControl(const QString& object = kObject)
    {
        // Returns null when the sheet cannot be opened or the object cannot be set, so callers
        // assert the result before using it. Each call opens a further sheet, and earlier controls
        // stay usable for comparison.
        auto* sheet = openSheet<w_main>();
        if (!sheet)
            return nullptr;
        auto* dw = sheet->createControl<u_dw>(QStringLiteral("dw_1"));
        return dw->setDataObject(object) == 1 ? dw : nullptr;
    }

    // The operator's own arrangement.
    static void arrange(u_dw* dw)
    {
        // An ASSERT in a helper leaves only the helper, so a failure here is recorded but the
        // calling test runs on.
        ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.zoom=80 DataWindow.Print.Preview.Zoom=120 "
                                            "DataWindow.Print.Preview.Rulers=yes DataWindow.Print.Orientation=2 "
                                            "DataWindow.Print.Margin.Top=10 DataWindow.Print.Margin.Right=20 "
                                            "DataWindow.Print.Margin.Left=30 DataWindow.Print.Margin.Bottom=40 "
                                            "#1.X=600 #2.X=10 #2.width=700 #3.Y=20 #4.TabSequence=50")),
                  QString());
        ASSERT_EQ(dw->setSort(QStringLiteral("name D, #3 A")), 1);
    }

    QString stored(const QString& key) const
    {
        // The section is the class of the sheet and the keys begin with the object's name.
        // "(none)" as the default tells an absent key from one stored with an empty value or "?".
        return rt::profileString(file(), QStringLiteral("w_main"), key, QStringLiteral("(none)"));
    }
    // Writes one key of the file as an editor would.
    void tamper(const QString& key, const QString& value)
    {
        // A save leaves the file read-only, so the flag has to be taken off before the key can be
        // written. It is not put back afterwards.
        ASSERT_TRUE(rt::setReadOnly(file(), false));
        ASSERT_EQ(rt::setProfileString(file(), QStringLiteral("w_main"), key, value), 1);
    }

    // An object of 120 columns: its layout command is longer than 4000
    // characters.
    static QString wideObject()
    {
        const QString name = QStringLiteral("d_fw_layout_wide");
        // The registration may still be there from an earlier test, so the object is registered
        // only when its name is not known yet.
        if (!rt::dw::objectExists(name)) {
            QString yaml = QStringLiteral("name: d_fw_layout_wide\npresentation: grid\ncolumns:\n");
            // Positions and tab orders follow from the column number, which gives the tests values
            // to expect: column 30 stands at x 3900, and column 120 at x 15600 with tab order
            // 1200.
            for (int c = 1; c <= 120; ++c)
                yaml += QStringLiteral("  - { name: c%1, type: long, tabsequence: %2, x: %3, y: 4, width: 120 }\n")
                            .arg(c)
                            .arg(c * 10)
                            .arg(c * 130);
            rt::dw::registerObjectSource(name, yaml);
        }
        return name;
    }

    n_cst_dwprivate* svc = nullptr;
};

TEST_F(DwPrivate, SavedLayoutComesBackOnAFreshControlAndInItsConstructor)
{
    u_dw* dw = freshControl();
    ASSERT_TRUE(dw);
    arrange(dw);
    rt::WriteResult written;
    ASSERT_WRITTEN(written, svc->of_save_private(dw, &written));
    // The finished file is left read-only, which is why later saves and the tamper helper first
    // have to lift the flag.
    EXPECT_TRUE(rt::isReadOnly(file()));
    // The number of pieces the command was cut into. This object's command is short enough for
    // one, stored under the key ending in _1.
    EXPECT_EQ(stored(QStringLiteral("d_fw_layout_no")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("d_fw_layout_sort")), QStringLiteral("name D, #3 A"));
    EXPECT_TRUE(stored(QStringLiteral("d_fw_layout_1"))
                    .startsWith(QStringLiteral("DataWindow.zoom='80'  DataWindow.Print.Preview.Zoom='120' "
                                               "DataWindow.Print.Preview.Rulers=yes DataWindow.Print.Orientation='2'")));

    // Another sheet of the same class: a control placed with createControl.
    u_dw* fresh = freshControl();
    ASSERT_TRUE(fresh);
    // Guards the test itself: if the two layouts were equal already, the load below would prove
    // nothing.
    ASSERT_NE(layoutOf(fresh), layoutOf(dw));
    EXPECT_EQ(svc->of_load_private(fresh), 1);
    EXPECT_EQ(layoutOf(fresh), layoutOf(dw));
    EXPECT_EQ(fresh->dataStore()->sortCriteria(), QStringLiteral("name D, #3 A"));

    // A control that knows its object when it is constructed lays the
    // layout on itself.
    auto* sheet = openSheet<w_main>();
    ASSERT_TRUE(sheet);
    // Built step by step instead of through createControl. Name, parent and data object are set
    // before completeCreate, so the constructor event already finds the sheet class and object
    // under which the layout is stored.
    auto* built = new u_dw;
    built->setObjectName(QStringLiteral("dw_1"));
    built->setParentVisual(sheet);
    ASSERT_EQ(built->setDataObject(kObject), 1);
    ASSERT_TRUE(rt::completeCreate(built));
    EXPECT_TRUE(built->of_is_loadprivate());
    EXPECT_EQ(layoutOf(built), layoutOf(dw));
}

TEST_F(DwPrivate, SavesAgainOverTheReadOnlyFileAndLeavesTheDiskFileServiceAsFound)
{
    u_dw* dw = freshControl();
    ASSERT_TRUE(dw);
    // The save may need the disk-file service. It is off here and must be off afterwards; in the
    // second half it is on and must stay on.
    ASSERT_FALSE(gnv_app->of_is_diskfilesvr());
    rt::WriteResult written;
    ASSERT_WRITTEN(written, svc->of_save_private(dw, &written));
    EXPECT_FALSE(gnv_app->of_is_diskfilesvr());

    gnv_app->of_set_diskfilesvr(true);
    arrange(dw);
    // The file is read-only from the first save, so this one succeeds only if the service lifts
    // the flag and sets it again. The new sort read back below shows that the file was really
    // rewritten.
    ASSERT_WRITTEN(written, svc->of_save_private(dw, &written));
    EXPECT_TRUE(gnv_app->of_is_diskfilesvr());
    EXPECT_TRUE(rt::isReadOnly(file()));
    EXPECT_EQ(stored(QStringLiteral("d_fw_layout_sort")), QStringLiteral("name D, #3 A"));
}

TEST_F(DwPrivate, AFailedSaveLeavesTheOldLayoutWhole)
{
    u_dw* dw = freshControl();
    ASSERT_TRUE(dw);
    rt::WriteResult written;
    ASSERT_WRITTEN(written, svc->of_save_private(dw, &written));
    QByteArray before;
    ASSERT_TRUE(rt::readWholeFile(file(), before));

    arrange(dw);
    // Without the flag, the lock taken next is the only obstacle, so the failed save is not owed
    // to the file being read-only.
    ASSERT_TRUE(rt::setReadOnly(file(), false));
    // A second handle that denies writing to others makes the save fail. It is closed before the
    // file is read back for the comparison.
    const int held = rt::fileOpen(file(), rt::FileMode::Line, rt::FileAccess::Read, rt::FileLock::LockWrite);
    ASSERT_GE(held, 0);
    EXPECT_FALSE(svc->of_save_private(dw));
    rt::fileClose(held);
    QByteArray after;
    ASSERT_TRUE(rt::readWholeFile(file(), after));
    EXPECT_EQ(after, before);
    // The flag was off before the attempt and is still off: a failed save leaves the attribute as
    // it was, like the contents and the disk-file service.
    EXPECT_FALSE(rt::isReadOnly(file()));
    EXPECT_FALSE(gnv_app->of_is_diskfilesvr());
}

// A layout-file name that holds what the program did not make: a link is
// neither loaded nor written through, a file with a second link elsewhere is
// read but never replaced; the refusal goes to the error log and the
// DataWindow goes on with its own layout.
TEST_F(DwPrivate, ALayoutFileThatIsNotTheProgramsOwnIsRefusedAndLogged)
{
    gnv_app->of_set_errorlogsvr(true);
    u_dw* dw = freshControl();
    ASSERT_TRUE(dw);
    arrange(dw);
    rt::WriteResult written;
    ASSERT_WRITTEN(written, svc->of_save_private(dw, &written));
    QByteArray saved;
    // The bytes of a valid layout are kept as content for the user's file. A load that followed
    // the link would then find a layout it could apply, and the comparison would show it.
    ASSERT_TRUE(rt::readWholeFile(file(), saved));
    ASSERT_TRUE(rt::setReadOnly(file(), false));
    // The name must be free, because creating a link fails where a file already exists.
    ASSERT_TRUE(QFile::remove(file()));

    QTemporaryDir outside;
    ASSERT_TRUE(testsupport::madeFolder(outside));
    const QString users = outside.path() + QStringLiteral("/layout.txt");
    const QByteArray native = QFile::encodeName(file());
    struct Case {
        const char* what;
        std::function<bool()> make;
        qint16 load;
        const char* logged;
    };
    // The symbolic links are refused on loading with -1. The hard link loads with 1, since its
    // content is a proper layout, but a save to it is refused. The device never ends, so a load
    // that opened it would not finish reading.
    const Case cases[] = {
        {"a link to a user's file", [&] { return QFile::link(users, file()); }, -1, "符号链接"},
        {"a link to an endless device", [&] { return QFile::link(QStringLiteral("/dev/zero"), file()); }, -1,
         "符号链接"},
        {"a second link to a user's file",
         [&] { return ::link(QFile::encodeName(users).constData(), native.constData()) == 0; }, 1,
         "不是本系统建立的文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putFile(users, saved);
        // A mode of its own makes it visible if a refused save changes the permissions through the
        // link; the check below compares the permission bits with 0640.
        ASSERT_EQ(::chmod(QFile::encodeName(users).constData(), 0640), 0);
        ASSERT_TRUE(c.make());

        u_dw* fresh = freshControl();
        ASSERT_TRUE(fresh);
        const QString own = layoutOf(fresh);
        EXPECT_EQ(svc->of_load_private(fresh), c.load);
        // A refused load must leave the control exactly as it was, with nothing applied in part.
        if (c.load < 0) {
            EXPECT_EQ(layoutOf(fresh), own);
        }
        EXPECT_FALSE(svc->of_save_private(fresh));

        EXPECT_EQ(getFile(users), saved);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(users).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // The log is stored in GBK and is converted before the search. The entry must name the
        // layout file, followed by a full-width bracket, and contain the reason expected for the
        // case.
        const QString log = rt::fromGbk(getFile(appFolder() + QStringLiteral("error1.log")));
        EXPECT_TRUE(log.contains(file() + QStringLiteral("（")) && log.contains(QString::fromUtf8(c.logged)))
            << log.toStdString();
        // Removes the link and not the file it points to, which frees the name for the next case.
        ASSERT_EQ(::unlink(native.constData()), 0);
        ASSERT_TRUE(rt::setReadOnly(appFolder() + QStringLiteral("error1.log"), false));
        // The log is removed for each case, so a reason found in it cannot stem from an earlier
        // one.
        ASSERT_TRUE(QFile::remove(appFolder() + QStringLiteral("error1.log")));
    }
}

TEST_F(DwPrivate, LongCommandIsCutIntoPiecesAndJoined)
{
    u_dw* dw = freshControl(wideObject());
    ASSERT_TRUE(dw);
    // Changes the first and the last column, whose properties lie near opposite ends of the
    // command, so both the first and the last piece have to arrive.
    ASSERT_EQ(dw->modify(QStringLiteral("#120.width=999 #1.X=7 DataWindow.zoom=90")), QString());
    rt::WriteResult written;
    ASSERT_WRITTEN(written, svc->of_save_private(dw, &written));

    const int n = stored(QStringLiteral("d_fw_layout_wide_no")).toInt();
    ASSERT_GE(n, 2);
    QString joined;
    for (int k = 1; k <= n; ++k) {
        const QString piece = stored(QStringLiteral("d_fw_layout_wide_%1").arg(k));
        if (k < n) {
            // The pieces are filled to exactly 4000 characters regardless of where a statement
            // ends. Only the last may be shorter, and joining them without a separator restores
            // the command.
            EXPECT_EQ(piece.size(), 4000) << k;
        }
        joined += piece;
    }
    EXPECT_GT(joined.size(), (n - 1) * 4000);
    EXPECT_TRUE(joined.endsWith(QStringLiteral(" #120.X='15600' #120.Y='4' #120.Width='999' #120.TabSequence='1200'")));

    u_dw* fresh = freshControl(wideObject());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(svc->of_load_private(fresh), 1);
    // Column 30 was not changed, and its 3900 is 30 times 130 from the definition. It checks a
    // place between the two altered ends.
    EXPECT_EQ(fresh->describe(QStringLiteral("#120.width #1.X DataWindow.zoom #30.X")),
              QStringLiteral("999\n7\n90\n3900"));

    // A count below the pieces in the file bounds the load.
    tamper(QStringLiteral("d_fw_layout_wide_no"), QStringLiteral("1"));
    tamper(QStringLiteral("d_fw_layout_wide_1"), QStringLiteral("DataWindow.zoom='70'"));
    EXPECT_EQ(svc->of_load_private(fresh), 1);
    // Only the first piece is read, so the zoom changes to 70. The width of 999 is left over from
    // the previous load; the later pieces are still in the file but are not applied.
    EXPECT_EQ(fresh->describe(QStringLiteral("DataWindow.zoom #120.width")), QStringLiteral("70\n999"));
}

TEST_F(DwPrivate, PiecesOfTwoSavesAreRefused)
{
    u_dw* dw = freshControl(wideObject());
    ASSERT_TRUE(dw);
    rt::WriteResult written;
    ASSERT_WRITTEN(written, svc->of_save_private(dw, &written));
    ASSERT_GE(stored(QStringLiteral("d_fw_layout_wide_no")).toInt(), 2);
    const QString older = stored(QStringLiteral("d_fw_layout_wide_2"));
    // The X of column 1 grows from 130 to 12345, two characters more, so the later cuts shift by
    // two. The older second piece then no longer continues the new first one.
    ASSERT_EQ(dw->modify(QStringLiteral("#1.X=12345")), QString());
    ASSERT_WRITTEN(written, svc->of_save_private(dw, &written));
    tamper(QStringLiteral("d_fw_layout_wide_2"), older);

    u_dw* fresh = freshControl(wideObject());
    ASSERT_TRUE(fresh);
    // A value found in neither save, so any part of the mixed command that was applied would be
    // noticed.
    ASSERT_EQ(fresh->modify(QStringLiteral("#1.X=77")), QString());
    // -1 stands for a layout that was found but refused, as opposed to 0 for nothing to load.
    EXPECT_EQ(svc->of_load_private(fresh), -1);
    EXPECT_EQ(fresh->describe(QStringLiteral("#1.X")), QStringLiteral("77"));
}

TEST_F(DwPrivate, WhatIsNotThereIsNothingToApply)
{
    u_dw* dw = freshControl();
    ASSERT_TRUE(dw);
    arrange(dw);
    const QString before = layoutOf(dw);
    EXPECT_EQ(svc->of_load_private(dw), 0);   // no file yet

    // A DataWindow saved without a sort keeps its current one; its layout is laid on.
    u_dw* unsorted = freshControl();
    ASSERT_TRUE(unsorted);
    // The object has a sort of its own, so the sort must be emptied explicitly to get a save
    // without one. It is stored as "?", and the load takes that as no sort to apply.
    ASSERT_EQ(unsorted->setSort(QString()), 1);
    ASSERT_EQ(unsorted->modify(QStringLiteral("DataWindow.zoom=65")), QString());
    rt::WriteResult written;
    ASSERT_WRITTEN(written, svc->of_save_private(unsorted, &written));
    EXPECT_EQ(stored(QStringLiteral("d_fw_layout_sort")), QStringLiteral("?"));
    EXPECT_EQ(svc->of_load_private(dw), 1);
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.zoom")), QStringLiteral("65"));
    EXPECT_EQ(dw->dataStore()->sortCriteria(), QStringLiteral("name D, #3 A"));

    tamper(QStringLiteral("d_fw_layout_no"), QStringLiteral("0"));
    EXPECT_EQ(svc->of_load_private(dw), 0);
    // A count that is not a number is treated like 0: nothing to apply, and no error.
    tamper(QStringLiteral("d_fw_layout_no"), QStringLiteral("many"));
    EXPECT_EQ(svc->of_load_private(dw), 0);

    // No operator, or one whose number cannot name a file.
    for (const QString& id : {QString(), QStringLiteral("../op01"), QStringLiteral("a/b")}) {
        SCOPED_TRACE(id.toStdString());
        gnv_app->of_set_userid(id);
        EXPECT_FALSE(svc->of_save_private(dw));
        // An unusable operator number makes a save fail, but a load reports 0, as if no layout had
        // been stored. The checks after the loop confirm that no file came into being at those
        // paths.
        EXPECT_EQ(svc->of_load_private(dw), 0);
    }
    EXPECT_FALSE(QFile::exists(appFolder() + QStringLiteral("a/b.dwp")));
    EXPECT_FALSE(QFile::exists(appFolder() + QStringLiteral("../op01.dwp")));
    gnv_app->of_set_userid(QString());
    EXPECT_FALSE(svc->of_load_default(dw));
    // The operator is valid again, so the refusals below are owed to the null DataWindow alone.
    // There the load gives -1 and not 0.
    gnv_app->of_set_userid(QStringLiteral("op01"));

    // Without a DataWindow.
    EXPECT_FALSE(svc->of_save_private(nullptr));
    EXPECT_EQ(svc->of_load_private(nullptr), -1);
    EXPECT_FALSE(svc->of_load_default(nullptr));
}

TEST_F(DwPrivate, DefaultLaysOnTheObjectsOwnLayoutAndEmptiesTheSort)
{
    u_dw* dw = freshControl();
    ASSERT_TRUE(dw);
    // A separate store on the same object shows the definition's own values, independent of what
    // was done to the control.
    rt::dw::DataStore definition;
    ASSERT_EQ(definition.setDataObject(kObject), 1);
    // Taken before arrange, while the control still has the layout of its object. The ASSERT_NE
    // below makes sure there is something to reset.
    const QString own = layoutOf(dw);
    arrange(dw);
    rt::WriteResult written;
    ASSERT_WRITTEN(written, svc->of_save_private(dw, &written));
    ASSERT_NE(layoutOf(dw), own);

    EXPECT_TRUE(svc->of_load_default(dw));
    EXPECT_EQ(layoutOf(dw), own);
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Print.Orientation DataWindow.Print.Margin.Top")),
              QStringLiteral("1\n50"));
    // The reset empties the sort and does not return to the object's own, which is "code A" as the
    // next check shows.
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Table.Sort")), QStringLiteral("?"));
    EXPECT_EQ(definition.describe(QStringLiteral("DataWindow.Table.Sort")), QStringLiteral("code A"));
    // The file is not touched: the saved layout comes back.
    EXPECT_EQ(svc->of_load_private(dw), 1);
    // The zoom of 80 comes from arrange by way of the file, so the reset changed only the control.
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.zoom")), QStringLiteral("80"));
}
