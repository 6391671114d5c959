// The directory tree and the two pickers on it, on real widgets over a
// temporary folder: the start-up build, lazy listing with the names' case
// kept, a folder that cannot be listed refused, the expand button brought
// up to date on selection; the folder picker's answer and "" for every other
// way out; the multi-file picker's types, listing, summary and answer.
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_diskfile.h"
#include "framework-ext/u_tv_directory.h"
#include "framework-ext/w_getdirectory.h"
#include "framework-ext/w_getopenfiles.h"
#include "runtime/paths.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/mouse.h"
#include "support/runtimefolder.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"
#include "winapi/win32_emulation.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using rt::ui::TreeView;
using rt::ui::TreeViewItem;

// Base of the tree and picker tests. The helpers take the tree as a parameter because the pickers
// bring a tree of their own, while `tree_` is set just by the tests that build a bare tree. A
// handle of -1 means "no item" throughout, and handle 1 is the root.
class DirTree : public TempFolderTest {
protected:
    void setUpFixture() override
    {
        // The base part goes first: the lines below read `dir_`.
        TempFolderTest::setUpFixture();
        rt::setAppFolder(dir_.path() + QLatin1Char('/'));
        gnv_app = rt::create<n_cst_appmanager>();
        ASSERT_TRUE(rt::isValid(gnv_app));
        // `canonicalPath()` resolves symbolic links and gives an empty string for a folder that
        // does not exist, so the folder must be there by now. The closing "/" matches the form in
        // which the tree stores its paths, so the tests can compare them as plain strings.
        root_ = QDir(dir_.path()).canonicalPath() + QLatin1Char('/');
    }
    void TearDown() override
    {
        // The tree goes before the manager, since a dying tree hands back the services it switched
        // on there. `tree_` stays null in the picker tests and wherever a test holds its tree in a
        // local variable.
        if (tree_)
            rt::destroy(tree_);
        rt::destroy(gnv_app.data());
        gnv_app = nullptr;
        rt::setAppFolder(QString());
    }

    // `mkpath` makes the missing parents too, so "Alpha/Inner" creates both folders. A failed
    // assertion here returns from this helper but does not stop the calling test.
    void mkdir(const QString& relative) { ASSERT_TRUE(QDir().mkpath(root_ + relative)); }

    // The result of `getItem` is not checked, so look up a handle that may be -1 with an assertion
    // first where the difference matters.
    static TreeViewItem itemOf(TreeView* tree, qint64 handle)
    {
        TreeViewItem item;
        tree->getItem(handle, item);
        return item;
    }
    // Gives the direct children in tree order: the first child, then its next siblings until -1.
    // It expands nothing, so the result shows what the tree has read so far, which is what the
    // lazy listing tests rely on.
    static QList<qint64> children(TreeView* tree, qint64 handle)
    {
        QList<qint64> out;
        for (qint64 h = tree->findItem(TreeView::ChildTreeItem, handle); h != -1;
             h = tree->findItem(TreeView::NextTreeItem, h))
            out << h;
        return out;
    }
    static QStringList labels(TreeView* tree, qint64 handle)
    {
        QStringList out;
        for (qint64 h : children(tree, handle))
            out << itemOf(tree, h).label;
        return out;
    }
    // The comparison is exact in letter case and blanks, so finding " spaced " or "Alpha" also
    // proves that the name was kept as it is. Gives -1 when no child matches.
    static qint64 child(TreeView* tree, qint64 handle, const QString& label)
    {
        for (qint64 h : children(tree, handle))
            if (itemOf(tree, h).label == label)
                return h;
        return -1;
    }

    // A tree whose root holds one folder item for the temporary folder, as
    // the root's expansion builds a drive: the levels below are the tree's own.
    qint64 treeOverTemp()
    {
        // The tree needs the manager made in `setUpFixture`. It is given a size and shown so that
        // its items have rectangles the mouse can hit.
        tree_ = rt::create<u_tv_directory>();
        tree_->widget()->resize(400, 600);
        tree_->widget()->show();
        TreeViewItem item;
        item.label = QStringLiteral("temp");
        // The paths of the levels below are built on this one: with the closing "/" in place, the
        // child "Alpha" gets `root_` + "Alpha/".
        item.data = rt::Value(root_);
        // Declares children before any are read, which gives the item its expand button. The first
        // expansion then does the reading.
        item.children = true;
        return tree_->insertItemLast(1, item);
    }

    // Clicks the item's label with the mouse.
    static void click(TreeView* tree, qint64 handle)
    {
        // `visualItemRect` is in viewport coordinates and is useful just for an item in view,
        // hence the scroll first and the click on the viewport rather than on the tree widget. A
        // handle of -1 gives no widget item and fails the assertion.
        QTreeWidget* tw = tree->treeWidget();
        QTreeWidgetItem* w = itemWidget(tree, handle);
        ASSERT_TRUE(w);
        tw->scrollToItem(w);
        testsupport::mouseClick(tw->viewport(), tw->visualItemRect(w).center());
    }
    // Finds the Qt item behind a handle by its labels, as the handle itself says nothing about the
    // Qt item. For the folder of `treeOverTemp` the path is the root's label, then "temp".
    // Siblings must have different labels, or the first one is taken. A handle of -1 leaves the
    // path empty and gives nullptr.
    static QTreeWidgetItem* itemWidget(TreeView* tree, qint64 handle)
    {
        // The path of labels from the top, then the same walk in the widget.
        QStringList path;
        for (qint64 h = handle; h != -1; h = tree->findItem(TreeView::ParentTreeItem, h))
            path.prepend(itemOf(tree, h).label);
        QTreeWidget* tw = tree->treeWidget();
        QTreeWidgetItem* w = nullptr;
        for (const QString& label : path) {
            QTreeWidgetItem* next = nullptr;
            // While `w` is still null the search runs over the top-level items, afterwards over
            // the children of the item found last.
            const int count = w ? w->childCount() : tw->topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* c = w ? w->child(i) : tw->topLevelItem(i);
                if (c->text(0) == label)
                    next = c;
            }
            if (!next)
                return nullptr;
            w = next;
        }
        return w;
    }

    // The item of `path` (ending in "/") in a tree built by itself: from the
    // drive holding it, level by level, expanding each.
    static qint64 reveal(TreeView* tree, const QString& path)
    {
        // Several drives can be a prefix of the path, and the longest one holds it. With drives
        // "/" and "/data/", the path "/data/x/" starts with both; 6 characters beat 1, so the walk
        // starts at "/data/". The closing "/" keeps "/data/" from matching "/database/".
        qint64 at = -1;
        QString data;
        for (qint64 d : children(tree, 1)) {
            const QString drive = itemOf(tree, d).data.toString();
            if (path.startsWith(drive) && drive.size() > data.size()) {
                at = d;
                data = drive;
            }
        }
        if (at == -1)
            return -1;
        // `SkipEmptyParts` drops the empty piece after the closing "/": below the drive "/",
        // "tmp/x/" gives "tmp" and "x". The parent is expanded before the child is looked up
        // because a level has no items until then. The item returned is itself left unexpanded,
        // and a path equal to a drive gives that drive.
        for (const QString& name : path.mid(data.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            tree->expandItem(at);
            at = child(tree, at, name);
            if (at == -1)
                return -1;
        }
        return at;
    }

    QString root_;   // the temporary folder, canonical, ending in "/"
    u_tv_directory* tree_ = nullptr;
};

}  // namespace

// The tree -----------------------------------------------------------------------------

TEST_F(DirTree, BuildsTheRootAndDrivesAndSelectsTheSystemDriveBorrowingServicesOnlyWhenOff)
{
    // The drive that holds the system folder: the longest mount point before it.
    QString systemDrive;
    // A "/" is added where the mount point lacks one, so "/usr" becomes "/usr/" and matches, while
    // "/" is not turned into "//".
    for (const winapi::Drive& d : winapi::drives()) {
        const QString data = d.mountPoint.endsWith(u'/') ? d.mountPoint : d.mountPoint + u'/';
        if (QStringLiteral("/usr/").startsWith(data) && data.size() > systemDrive.size())
            systemDrive = data;
    }
    ASSERT_FALSE(systemDrive.isEmpty());

    // Runs once with the two services off and once with them on. Both must be on while the tree
    // lives, and both must be back in their earlier state once it is gone.
    for (bool servicesOn : {false, true}) {
        SCOPED_TRACE(servicesOn ? "services on before" : "services off before");
        gnv_app->of_set_diskfilesvr(servicesOn);
        gnv_app->of_set_kernel32svr(servicesOn);
        // A local tree, not `tree_`, because it has to be destroyed within the loop to see what it
        // leaves behind.
        auto* tree = rt::create<u_tv_directory>();
        const TreeViewItem root = itemOf(tree, 1);
        EXPECT_EQ(root.label, QStringLiteral("我的电脑"));
        EXPECT_EQ(root.data.toString(), QString());
        EXPECT_TRUE(root.expanded);
        EXPECT_TRUE(gnv_app->of_is_diskfilesvr());
        EXPECT_TRUE(gnv_app->of_is_kernel32svr());

        const QList<qint64> drives = children(tree, 1);
        ASSERT_FALSE(drives.isEmpty());
        bool sawC = false;
        for (qint64 d : drives) {
            const TreeViewItem drive = itemOf(tree, d);
            EXPECT_TRUE(drive.data.toString().endsWith(u'/')) << drive.data.toString().toStdString();
            // The label is a drive letter in the form "(C:)", while the path is kept in the item's
            // data: "(C:)" stands for "/".
            EXPECT_TRUE(drive.label.startsWith(u'(') && drive.label.endsWith(QStringLiteral(":)")));
            if (drive.label == QStringLiteral("(C:)")) {
                sawC = true;
                EXPECT_EQ(drive.data.toString(), QStringLiteral("/"));
            }
        }
        EXPECT_TRUE(sawC);
        const qint64 current = tree->findItem(TreeView::CurrentTreeItem, 0);
        // The build makes the system drive current and expands it, so its folders can be looked up
        // below without expanding anything here.
        EXPECT_EQ(itemOf(tree, current).data.toString(), systemDrive);
        EXPECT_TRUE(itemOf(tree, current).expanded);
        EXPECT_EQ(itemOf(tree, child(tree, current, QStringLiteral("usr"))).data.toString(), systemDrive + "usr/")
            << "folders below the drive, named as they are";

        // The manager is still alive here, so the tree can switch off what it borrowed. Services
        // that were on beforehand must stay on.
        rt::destroy(tree);
        EXPECT_EQ(gnv_app->of_is_diskfilesvr(), servicesOn);
        EXPECT_EQ(gnv_app->of_is_kernel32svr(), servicesOn);
    }
}

TEST_F(DirTree, WithoutTheManagerOnlyTheRootStands)
{
    // The manager has to go before the tree is made, because the tree fills itself while it is
    // being created. No drives are added then, and nothing is current.
    rt::destroy(gnv_app.data());
    gnv_app = nullptr;
    tree_ = rt::create<u_tv_directory>();
    EXPECT_EQ(tree_->totalItems(), 1);
    EXPECT_EQ(itemOf(tree_, 1).label, QStringLiteral("我的电脑"));
    EXPECT_EQ(tree_->findItem(TreeView::CurrentTreeItem, 0), -1);
}

TEST_F(DirTree, ListsFoldersLazilyAndAfreshKeepingTheirCase)
{
    // The names cover what a listing could lose or change: a capital letter, a leading dot, blanks
    // at both ends. The file must not appear at all.
    mkdir(QStringLiteral("Alpha/Inner"));
    mkdir(QStringLiteral("beta"));
    mkdir(QStringLiteral(".hidden"));
    mkdir(QStringLiteral(" spaced "));
    put(path(QStringLiteral("File.txt")), "x");
    const qint64 temp = treeOverTemp();

    // Keys, as the operator expands: select the item, then the right arrow.
    click(tree_, temp);
    // The click made the item current and gave the tree the focus; the right arrow expands the
    // current item. This takes the path through the widget's own expansion instead of a call to
    // `expandItem`.
    testsupport::keyClick(tree_->treeWidget(), Qt::Key_Right);
    EXPECT_EQ(labels(tree_, temp), (QStringList{QStringLiteral(" spaced "), QStringLiteral(".hidden"), QStringLiteral("Alpha"),
                                                QStringLiteral("beta")}))
        << "folders only, no \".\" or \"..\", names as they are, in label order";
    EXPECT_EQ(itemOf(tree_, child(tree_, temp, QStringLiteral(" spaced "))).data.toString(),
              root_ + QStringLiteral(" spaced /"));
    const qint64 alpha = child(tree_, temp, QStringLiteral("Alpha"));
    const TreeViewItem a = itemOf(tree_, alpha);
    EXPECT_EQ(a.data.toString(), root_ + QStringLiteral("Alpha/"));
    EXPECT_EQ(a.pictureIndex, 7);
    EXPECT_EQ(a.selectedPictureIndex, 8);
    // Reading a level also finds out whether its folders have folders themselves: Alpha has Inner,
    // so it gets a button, and beta is empty, so it gets none. Inner itself is not added as an
    // item yet.
    EXPECT_TRUE(a.children);
    EXPECT_FALSE(itemOf(tree_, child(tree_, temp, QStringLiteral("beta"))).children);
    EXPECT_TRUE(children(tree_, alpha).isEmpty()) << "a level is read when it is expanded";

    ASSERT_EQ(tree_->expandItem(alpha), 1);
    EXPECT_EQ(labels(tree_, alpha), QStringList{QStringLiteral("Inner")});
    EXPECT_EQ(itemOf(tree_, child(tree_, alpha, QStringLiteral("Inner"))).data.toString(),
              root_ + QStringLiteral("Alpha/Inner/"));

    // Collapsed and expanded again: folders made and removed meanwhile show.
    mkdir(QStringLiteral("gamma"));
    ASSERT_TRUE(QDir(root_ + QStringLiteral("beta")).removeRecursively());
    // Collapsing first makes the next call a real expansion, which reads the folder again. The
    // exact list proves that the new items replace the old ones: if they were added, Alpha would
    // appear twice.
    ASSERT_EQ(tree_->collapseItem(temp), 1);
    ASSERT_EQ(tree_->expandItem(temp), 1);
    EXPECT_EQ(labels(tree_, temp), (QStringList{QStringLiteral(" spaced "), QStringLiteral(".hidden"), QStringLiteral("Alpha"),
                                                QStringLiteral("gamma")}));
}

TEST_F(DirTree, SelectionBringsTheExpandButtonUpToDate)
{
    mkdir(QStringLiteral("Alpha/Inner"));
    mkdir(QStringLiteral("beta"));
    const qint64 temp = treeOverTemp();
    ASSERT_EQ(tree_->expandItem(temp), 1);
    const qint64 alpha = child(tree_, temp, QStringLiteral("Alpha"));
    const qint64 beta = child(tree_, temp, QStringLiteral("beta"));
    // Alpha is expanded so that it really holds the item Inner, which must later vanish. beta was
    // read while empty and so starts without a button.
    ASSERT_EQ(tree_->expandItem(alpha), 1);

    // beta gains a folder: the button comes back on its selection.
    mkdir(QStringLiteral("beta/new"));
    click(tree_, beta);
    EXPECT_EQ(tree_->findItem(TreeView::CurrentTreeItem, 0), beta);
    EXPECT_TRUE(itemOf(tree_, beta).children);
    // Selecting restores the button but reads no level; "new" would become an item on expansion.
    EXPECT_TRUE(children(tree_, beta).isEmpty());

    // Alpha loses its only folder: the button and the children go.
    ASSERT_TRUE(QDir(root_ + QStringLiteral("Alpha/Inner")).removeRecursively());
    // The folder changed on disk while Alpha was expanded, so the tree still shows Inner until
    // this click makes it look again.
    click(tree_, alpha);
    EXPECT_EQ(tree_->findItem(TreeView::CurrentTreeItem, 0), alpha);
    EXPECT_FALSE(itemOf(tree_, alpha).children);
    EXPECT_TRUE(children(tree_, alpha).isEmpty());
}

TEST_F(DirTree, AFolderThatCannotBeListedIsNeitherExpandedNorSelected)
{
    // Each folder holds a subfolder so that it gets an expand button. Without one, a failed
    // expansion would prove nothing about the folder being unreadable.
    mkdir(QStringLiteral("gone/sub"));
    mkdir(QStringLiteral("locked/sub"));
    const qint64 temp = treeOverTemp();
    ASSERT_EQ(tree_->expandItem(temp), 1);
    // Gives the tree a known selection, which must survive the refused clicks below.
    click(tree_, temp);
    ASSERT_EQ(tree_->findItem(TreeView::CurrentTreeItem, 0), temp);

    struct Case {
        const char* name;
        // Makes the folder impossible to list and tells whether that worked. The caller skips the
        // case on false.
        std::function<bool()> spoil;   // false: cannot be made unreadable here
    };
    const QString locked = root_ + QStringLiteral("locked");
    const Case cases[] = {
        {"gone", [&] { return QDir(root_ + QStringLiteral("gone")).removeRecursively(); }},
        {"locked",
         [&] {
             QFile::setPermissions(locked, {});
             return ::access(QFile::encodeName(locked).constData(), R_OK) != 0;   // root reads everything
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handle and its button are checked before the folder is spoiled, so the item was read
        // while the folder was still good and the refusal comes from the tree's later attempt to
        // list it.
        const qint64 h = child(tree_, temp, QString::fromLatin1(c.name));
        ASSERT_NE(h, -1);
        ASSERT_TRUE(itemOf(tree_, h).children);
        if (!c.spoil())
            continue;
        EXPECT_EQ(tree_->expandItem(h), -1);
        EXPECT_FALSE(itemOf(tree_, h).expanded);
        click(tree_, h);
        EXPECT_EQ(tree_->findItem(TreeView::CurrentTreeItem, 0), temp) << "the selection stays";
    }
    // Gives the owner access again, as a folder without read permission cannot be emptied when the
    // temporary folder is removed.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The folder picker --------------------------------------------------------------------------

namespace {

// Uses the path helpers of `DirTree` on the dialog's own tree, `tv_1`; `tree_` stays null.
class GetDirectory : public DirTree {
protected:
    // Opens the picker with a stale answer in the message object, runs
    // `drive` on it once it shows, and gives the answer.
    QString ask(std::function<void(w_getdirectory*)> drive)
    {
        // The handler is registered before the window opens, because the answer is read as soon as
        // `open` returns and the dialog must have been worked and closed by then.
        testsupport::UiDriver ui;
        rt::message()->setStringParm(QStringLiteral("stale"));
        ui.onWindow(QStringLiteral("w_getdirectory"), [&](rt::ui::Window* window) {
            // `drive` may press a button that closes the dialog. The guarded pointer turns null if
            // the dialog is destroyed, so the check after `drive` does not touch a dead object.
            QPointer<w_getdirectory> dialog = qobject_cast<w_getdirectory*>(window);
            ASSERT_TRUE(dialog);
            drive(dialog);
            if (rt::isValid(dialog) && dialog->widget()->isVisible())
                rt::ui::close(dialog);   // the close box
        });
        rt::ui::open(QStringLiteral("w_getdirectory"));
        return rt::message()->stringParm();
    }
};

}  // namespace

TEST_F(GetDirectory, AnswersTheChosenFolderAndEmptyForEveryOtherWayOut)
{
    mkdir(QStringLiteral("Reports"));
    const QString folder = root_ + QStringLiteral("Reports/");
    EXPECT_EQ(ask([&](w_getdirectory* d) {
                  // Opened on the system drive, 确定 enabled.
                  EXPECT_FALSE(d->st_dir->text().isEmpty());
                  EXPECT_TRUE(d->cb_ok->isEnabled());
                  // The dialog's tree starts at the drives, so the folder is reached by expanding
                  // every level above it, then selected with a real click.
                  const qint64 h = reveal(d->tv_1, folder);
                  ASSERT_NE(h, -1);
                  click(d->tv_1, h);
                  EXPECT_EQ(d->st_dir->text(), folder);
                  testsupport::mouseClick(d->cb_ok->widget());
              }),
              folder);

    // The root: no path, 确定 disabled; 取消 answers "".
    EXPECT_EQ(ask([&](w_getdirectory* d) {
                  // The root item carries no path, which empties the text and disables the button.
                  click(d->tv_1, 1);
                  EXPECT_EQ(d->st_dir->text(), QString());
                  EXPECT_FALSE(d->cb_ok->isEnabled());
                  testsupport::mouseClick(d->cb_1->widget());
              }),
              QString());

    // The close box, after a folder was chosen: "" too, never the stale answer.
    EXPECT_EQ(ask([&](w_getdirectory* d) { click(d->tv_1, reveal(d->tv_1, folder)); }), QString());
}

// The multi-file picker -------------------------------------------------------------------------

namespace {

// Same pattern as the folder picker's `ask`, but the window is opened with a parameter: the file
// types, separated by commas. It puts no stale answer in the message object, so a test that
// expects "" sets one itself.
class GetOpenFiles : public DirTree {
protected:
    QString ask(const QString& parm, std::function<void(w_getopenfiles*)> drive)
    {
        testsupport::UiDriver ui;
        ui.onWindow(QStringLiteral("w_getopenfiles"), [&](rt::ui::Window* window) {
            QPointer<w_getopenfiles> dialog = qobject_cast<w_getopenfiles*>(window);
            ASSERT_TRUE(dialog);
            drive(dialog);
            if (rt::isValid(dialog) && dialog->widget()->isVisible())
                rt::ui::close(dialog);
        });
        rt::ui::openWithParm(QStringLiteral("w_getopenfiles"), rt::Value(parm));
        return rt::message()->stringParm();
    }
    // The list box counts its items from 1, so the loop includes `totalItems()`.
    static QStringList listed(w_getopenfiles* d)
    {
        QStringList out;
        for (int i = 1; i <= d->lb_file->totalItems(); ++i)
            out << d->lb_file->itemText(i);
        return out;
    }
    // Exactly one row must carry the name, so a file listed twice fails here. Ctrl in `mods` adds
    // the row to the selection, while a plain click replaces it. There is no scrolling, so the row
    // must already be in view.
    static void clickFile(w_getopenfiles* d, const QString& name, Qt::KeyboardModifiers mods = {})
    {
        QListWidget* lw = d->lb_file->listWidget();
        const auto found = lw->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        testsupport::mouseClick(lw->viewport(), lw->visualItemRect(found[0]).center(), Qt::LeftButton, mods);
    }
    void sized(const QString& name, qint64 size)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));   // sparse: no disk space taken
    }
};

}  // namespace

TEST_F(GetOpenFiles, ListsByTypeSumsTheSelectionAndAnswersThePaths)
{
    // The sizes are set around the change of unit: 1536 bytes are 1.5 KB, A and b together are
    // exactly 1048576 bytes, and c adds the one byte that goes past it.
    sized(QStringLiteral("A.txt"), 1536);
    sized(QStringLiteral("b.txt"), 1048576 - 1536);
    sized(QStringLiteral("c.txt"), 1);
    sized(QStringLiteral("note.log"), 10);
    // 5 × 2^30 = 5368709120 bytes, more than 32 bits can hold. Cut to 32 bits the total would read
    // 1024 MB instead of 5120.
    sized(QStringLiteral("big.bin"), 5LL << 30);
    // A folder whose name fits the pattern "*.txt"; the listing must leave it out.
    mkdir(QStringLiteral("sub.txt"));

    const QString answer = ask(QStringLiteral(" 文本文件 *.txt , 所有文件 *.*,"), [&](w_getopenfiles* d) {
        // The parameter splits at its two commas into three types. The first shows that blanks
        // around a type are removed.
        EXPECT_EQ(d->ddlb_filetype->totalItems(), 3);
        EXPECT_EQ(d->ddlb_filetype->itemText(1), QStringLiteral("文本文件 *.txt"));
        EXPECT_EQ(d->ddlb_filetype->itemText(3), QString()) << "a trailing \",\" gives an empty type";
        EXPECT_EQ(d->ddlb_filetype->of_get_currentindex(), 1);
        EXPECT_EQ(d->lb_file->totalItems(), 0) << "nothing listed before a selection";
        EXPECT_EQ(d->st_dir->text(), QString());
        EXPECT_FALSE(d->cb_ok->isEnabled());

        click(d->tv_1, reveal(d->tv_1, root_));
        EXPECT_EQ(listed(d), (QStringList{QStringLiteral("A.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}))
            << "files of the type, their case kept, no folders";
        EXPECT_FALSE(d->cb_ok->isEnabled());

        clickFile(d, QStringLiteral("A.txt"));
        EXPECT_TRUE(d->cb_ok->isEnabled());
        EXPECT_EQ(d->st_select->text(), QStringLiteral("  选定了 1 个文件"));
        EXPECT_EQ(d->st_mb->text(), QStringLiteral("  1.500 KB"));
        // Exactly 1048576 bytes are still written in KB. One byte more, with c.txt below, switches
        // to MB and rounds to 1.000.
        clickFile(d, QStringLiteral("b.txt"), Qt::ControlModifier);
        EXPECT_EQ(d->st_mb->text(), QStringLiteral("  1024.000 KB"));
        clickFile(d, QStringLiteral("c.txt"), Qt::ControlModifier);
        EXPECT_EQ(d->st_select->text(), QStringLiteral("  选定了 3 个文件"));
        EXPECT_EQ(d->st_mb->text(), QStringLiteral("  1.000 MB"));

        // A typed pattern lists once; the total is 64-bit.
        QWidget* box = d->ddlb_filetype->widget();
        box->setFocus();
        // Ctrl+A selects the text in the box so that the typed pattern replaces it. Enter then
        // lists the folder already selected in the tree, and the new listing drops the old
        // selection, so the button is disabled again.
        testsupport::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClicks(box, QStringLiteral("*.bin"));
        testsupport::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(listed(d), QStringList{QStringLiteral("big.bin")});
        EXPECT_FALSE(d->cb_ok->isEnabled());
        clickFile(d, QStringLiteral("big.bin"));
        EXPECT_EQ(d->st_mb->text(), QStringLiteral("  5120.000 MB"));

        // The empty type current: a tree selection clears everything.
        d->ddlb_filetype->of_selectitem(3);
        // Choosing a type by code does not refresh the list by itself; a tree selection does. The
        // folder is still the current item, so the root is clicked first to make the second click
        // a change of selection.
        click(d->tv_1, 1);
        click(d->tv_1, reveal(d->tv_1, root_));
        EXPECT_EQ(d->lb_file->totalItems(), 0);
        EXPECT_EQ(d->st_dir->text(), QString());

        d->ddlb_filetype->of_selectitem(1);
        click(d->tv_1, 1);
        click(d->tv_1, reveal(d->tv_1, root_));
        // Two files picked out of three: the answer holds their full paths in list order, with one
        // "/" between them and none after the last.
        clickFile(d, QStringLiteral("A.txt"));
        clickFile(d, QStringLiteral("c.txt"), Qt::ControlModifier);
        testsupport::mouseClick(d->cb_ok->widget());
    });
    // Paths begin with "/", so the joins read "//".
    EXPECT_EQ(answer, root_ + QStringLiteral("A.txt/") + root_ + QStringLiteral("c.txt"));
}

TEST_F(GetOpenFiles, ANameWithBlanksAtItsEndsIsSizedAndAnsweredAsListed)
{
    // Trimmed, " lead.txt" would name another (here missing) file.
    sized(QStringLiteral(" lead.txt"), 2048);
    const QString answer = ask(QStringLiteral("文本文件 *.txt"), [&](w_getopenfiles* d) {
        click(d->tv_1, reveal(d->tv_1, root_));
        ASSERT_EQ(listed(d), QStringList{QStringLiteral(" lead.txt")});
        clickFile(d, QStringLiteral(" lead.txt"));
        // 2048 / 1024 = 2.000, which can come just from the file with the leading blank, so the
        // size was looked up under the untrimmed name.
        EXPECT_EQ(d->st_mb->text(), QStringLiteral("  2.000 KB"));
        testsupport::mouseClick(d->cb_ok->widget());
    });
    EXPECT_EQ(answer, root_ + QStringLiteral(" lead.txt"));
}

TEST_F(GetOpenFiles, AnswersEmptyOnCancelAndOnTheCloseBox)
{
    sized(QStringLiteral("a.txt"), 1);
    sized(QStringLiteral("README"), 1);
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "取消" : "close box");
        // Set before the dialog opens: if the dialog left the message object alone, "stale" would
        // come back instead of "".
        rt::message()->setStringParm(QStringLiteral("stale"));
        EXPECT_EQ(ask(QString(),
                      [&](w_getopenfiles* d) {
                          // An empty parameter gives the picker its default type, which matches
                          // all files.
                          EXPECT_EQ(d->ddlb_filetype->itemText(1), QStringLiteral("所有文件 *.*"));
                          click(d->tv_1, reveal(d->tv_1, root_));
                          // Capitals sort before small letters here, so "README" comes before
                          // "a.txt".
                          EXPECT_EQ(listed(d), (QStringList{QStringLiteral("README"), QStringLiteral("a.txt")}))
                              << "\"*.*\" lists a file without an extension too, in the one order of lists";
                          // A file is selected before leaving, so the empty answer comes from the
                          // way out and not from an empty selection.
                          clickFile(d, QStringLiteral("a.txt"));
                          // On the second pass nothing is pressed, and `ask` closes the window
                          // that is still open.
                          if (cancel)
                              testsupport::mouseClick(d->cb_1->widget());
                      }),
                  QString());
    }
}
