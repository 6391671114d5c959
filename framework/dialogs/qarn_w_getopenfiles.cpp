/*
 * Lists the files of a tree folder that match a type pattern and returns the selected ones as one
 * joined string. Tree selections and type changes each work out a folder and a pattern, and
 * listFiles fills the list from them. The label st_dir is shared state: a listing sets it, and the
 * size summary and the answer both build their paths from it. Whatever changes the list also
 * disables the confirm button, which a selection in the list enables again. The splitter code only
 * moves and sizes the panes.
 */
#include "framework/dialogs/qarn_w_getopenfiles.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/decimal.h"
#include "runtime/events.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

namespace {

const QString kAllFiles = QStringLiteral("所有文件 *.*");

// Ordinary files with read-only, hidden, system and archive ones (no
// folders, no drives).
constexpr int kFileMask = 1 | 2 | 4 | 32;

// The pattern of a type text: what follows its first blank, trimmed; null
// when there is no blank.
QString patternOf(const QString& type)
{
    // "文本文件 *.txt" gives "*.txt", and "*.txt" alone gives null. Callers test for null to tell a
    // text without a blank from one that has a pattern.
    const qsizetype blank = type.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : type.mid(blank + 1).trimmed();
}

}  // namespace

qarn_w_getopenfiles::qarn_w_getopenfiles(QObject* parent) : w_response(parent)
{
    // The controls and their places: qarn_w_getopenfiles.yaml.
    if (createControls(QStringLiteral("qarn_w_getopenfiles")) != 1)
        return;   // reported as a system error; open() then closes the dialog
    st_3 = control<u_st>(QStringLiteral("st_3"));
    ddlb_filetype = control<u_ddlb>(QStringLiteral("ddlb_filetype"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    cb_1 = control<u_cb>(QStringLiteral("cb_1"));
    st_2 = control<u_st>(QStringLiteral("st_2"));
    st_dir = control<u_st>(QStringLiteral("st_dir"));
    st_wjj = control<u_st>(QStringLiteral("st_wjj"));
    tv_1 = control<u_tv_directory>(QStringLiteral("tv_1"));
    st_vert = control<u_vert>(QStringLiteral("st_vert"));
    lb_file = control<u_lb>(QStringLiteral("lb_file"));
    st_select = control<u_st>(QStringLiteral("st_select"));
    st_mb = control<u_st>(QStringLiteral("st_mb"));
    gb_2 = control<u_gb>(QStringLiteral("gb_2"));
    gb_1 = control<u_gb>(QStringLiteral("gb_1"));
    gb_wjj = control<u_gb>(QStringLiteral("gb_wjj"));
    gb_3 = control<u_gb>(QStringLiteral("gb_3"));
    gb_4 = control<u_gb>(QStringLiteral("gb_4"));
    // The controls left out of this test are not used after construction. Returning here leaves
    // every event unbound.
    if (!ddlb_filetype || !cb_ok || !cb_1 || !st_dir || !tv_1 || !st_vert || !lb_file || !st_select || !st_mb
        || !gb_wjj || !st_wjj)
        return;
    rt::bindEvent(tv_1, QStringLiteral("selectionchanged"), this, &qarn_w_getopenfiles::tv_1_selectionchanged);
    rt::bindEvent(ddlb_filetype, QStringLiteral("modified"), this, &qarn_w_getopenfiles::ddlb_filetype_modified);
    rt::bindEvent(ddlb_filetype, QStringLiteral("losefocus"), this, &qarn_w_getopenfiles::ddlb_filetype_losefocus);
    rt::bindEvent(lb_file, QStringLiteral("selectionchanged"), this, &qarn_w_getopenfiles::lb_file_selectionchanged);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &qarn_w_getopenfiles::cb_ok_clicked);
    rt::bindEvent(cb_1, QStringLiteral("clicked"), this, &qarn_w_getopenfiles::cb_1_clicked);
    rt::bindEvent(st_vert, QStringLiteral("qarn_mouseup"), this, &qarn_w_getopenfiles::st_vert_qarn_mouseup);
    // The tree's start-up selection found no type yet: nothing is listed.
}

qint32 qarn_w_getopenfiles::open()
{
    w_response::open();
    rt::Message* message = rt::message();
    // The message's one string carries the parameter in and the answer out, so it must be read
    // before it is emptied below.
    const QString parameter = message ? message->stringParm().trimmed() : QString();
    if (message)
        message->setStringParm(QString());   // the answer of every way out but 确定
    if (!lb_file || !tv_1) {
        rt::ui::closeWithReturn(this, QString());
        return 0;
    }
    if (parameter.isEmpty()) {
        ddlb_filetype->addItem(kAllFiles);
    } else {
        for (const QString& piece : parameter.split(QLatin1Char(',')))
            ddlb_filetype->addItem(piece.trimmed());
    }
    // Item numbers start at 1. tv_1_selectionchanged takes an index of 0 or less as no current
    // type.
    ddlb_filetype->of_selectitem(1);
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    return 0;
}

qint32 qarn_w_getopenfiles::resize(quint32 sizetype, int newwidth, int newheight)
{
    w_response::resize(sizetype, newwidth, newheight);
    // st_vert stays null until the constructor has fetched it, and without a splitter there is no
    // position to lay the panes out by.
    if (!st_vert)
        return 0;
    layoutPanes();
    // The right limit depends on the client width, so it is set again at every resize: a width of
    // 1000 lets the bar move between 200 and 800.
    st_vert->of_set_limit(200, workSpaceWidth() - 200);
    return 0;
}

void qarn_w_getopenfiles::layoutPanes()
{
    // The splitter's x is the one input for both panes. The group box ends 5 before it, and the
    // label and the tree end 15 before it, which is 10 inside the box's edge.
    const int bar = st_vert->x();
    gb_wjj->setWidth(bar - gb_wjj->x() - 5);
    st_wjj->setWidth(bar - st_wjj->x() - 15);
    tv_1->setWidth(bar - tv_1->x() - 15);
    const int left = bar + st_vert->width() + 5;
    // The width must be set before the move, because it is worked out from the old x. With the
    // list at x 300 and 500 wide, its right edge is 800; a new left of 315 gives a width of 485
    // and keeps that edge.
    lb_file->setWidth(lb_file->width() + lb_file->x() - left);
    lb_file->move(left, lb_file->y());
}

qint32 qarn_w_getopenfiles::st_vert_qarn_mouseup(quint32 flags, int xpos, int ypos)
{
    // The bar handles the release itself first, so layoutPanes reads the x it has come to rest at.
    st_vert->qarn_mouseup(flags, xpos, ypos);
    layoutPanes();
    return 0;
}

// Listing ----------------------------------------------------------------------------

void qarn_w_getopenfiles::clearListing(bool clearFolder)
{
    // The two summary labels describe the selection in the list, so they are emptied together with
    // it. A type change passes false and leaves the folder label standing.
    lb_file->reset();
    if (clearFolder)
        st_dir->setText(QString());
    st_select->setText(QString());
    st_mb->setText(QString());
}

void qarn_w_getopenfiles::listFiles(const QString& folder, const QString& pattern)
{
    // "*.*" means every file, also one without an extension.
    QStringList patterns = pattern.split(QLatin1Char(';'));
    // Each pattern is compared on its own, so "*.txt;*.*" becomes "*.txt;*".
    for (QString& p : patterns) {
        if (p.trimmed() == QLatin1String("*.*"))
            p = QStringLiteral("*");
    }
    // Redrawing must be switched on again at the end. Both the successful and the failed listing
    // run on to that line, and an early return between the two would leave the list frozen.
    lb_file->setRedraw(false);
    if (!lb_file->dirList(folder + patterns.join(QLatin1Char(';')), kFileMask, st_dir)) {
        // A folder that cannot be read lists nothing and shows itself.
        lb_file->reset();
        st_dir->setText(folder);
    }
    st_select->setText(QString());
    st_mb->setText(QString());
    lb_file->setRedraw(true);
}

qint32 qarn_w_getopenfiles::tv_1_selectionchanged(qint64 oldhandle, qint64 newhandle)
{
    tv_1->selectionchanged(oldhandle, newhandle);
    if (!ddlb_filetype)
        return 0;   // still being built: the tree's start-up selection
    // The list is about to be emptied or filled anew, so no earlier selection may keep the button
    // enabled.
    cb_ok->setEnabled(false);
    rt::ui::TreeViewItem item;
    tv_1->getItem(newhandle, item);
    const QString folder = item.data.toString();
    // The type comes from the current item, not from the text in the box, so a pattern typed by
    // hand is not used here.
    const int current = ddlb_filetype->of_get_currentindex();
    const QString type = current > 0 ? ddlb_filetype->itemText(current).trimmed() : QString();
    const QString pattern = patternOf(type);
    // An item without a blank has a null pattern and lists nothing here, unlike a typed text,
    // which ddlb_filetype_modified then takes whole.
    if (folder.isEmpty() || pattern.isNull()) {
        clearListing(true);
        return 0;
    }
    listFiles(folder, pattern);
    return 0;
}

qint32 qarn_w_getopenfiles::ddlb_filetype_modified()
{
    cb_ok->setEnabled(false);
    // This reads the box's text, so it covers a typed type as well as a chosen one. The folder is
    // asked of the tree again, not taken from st_dir.
    const QString type = ddlb_filetype->text().trimmed();
    rt::ui::TreeViewItem item;
    tv_1->getItem(tv_1->findItem(rt::ui::TreeView::CurrentTreeItem, 0), item);
    const QString folder = item.data.toString();
    if (type.isEmpty() || folder.isEmpty()) {
        clearListing(false);
        return 0;
    }
    const QString pattern = patternOf(type);
    // A text without a blank is itself the pattern: "*.log" and "日志 *.log" list the same files.
    listFiles(folder, pattern.isNull() ? type : pattern);
    return 0;
}

// Leaving the box never re-selects an item by its text (the list box base
// would): nothing happens.
qint32 qarn_w_getopenfiles::ddlb_filetype_losefocus() { return 0; }

// Selection and answer ---------------------------------------------------------------

QString qarn_w_getopenfiles::listedFolder() const
{
    // The separator is added here so that callers can append a file name directly: "/data" becomes
    // "/data/". An empty result stays empty and tells them that no folder is listed.
    QString folder = st_dir->text().trimmed();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QStringList qarn_w_getopenfiles::selectedPaths(const QString& folder) const
{
    QStringList paths;
    // List items count from 1, and a state of 1 marks a selected one. The size summary and the
    // answer both use this walk, so they cover the same files.
    for (int i = 1; i <= lb_file->totalItems(); ++i) {
        if (lb_file->state(i) == 1)
            paths << folder + lb_file->itemText(i);
    }
    return paths;
}

qint32 qarn_w_getopenfiles::lb_file_selectionchanged(int)
{
    // The handler ignores the index it is passed and asks the list itself, since several files can
    // be selected at once.
    cb_ok->setEnabled(lb_file->selectedIndex() > 0);
    const QString folder = listedFolder();
    if (folder.isEmpty()) {
        st_select->setText(QString());
        st_mb->setText(QString());
        return 0;
    }
    st_select->setText(QStringLiteral("  选定了 %1 个文件").arg(lb_file->totalSelected()));
    qint64 total = 0;
    for (const QString& path : selectedPaths(folder))
        total += qMax<qint64>(0, rt::fileLength(path));
    // The comparison is strict: exactly 1048576 bytes shows as "1024.000 KB", while 1572864 bytes
    // shows as "1.500 MB". Dividing as decimals keeps the fraction that whole numbers would lose.
    const bool mega = total > 1048576;
    const rt::Decimal value = rt::Decimal::fromParts(total, 0) / rt::Decimal(mega ? 1048576 : 1024);
    st_mb->setText(QStringLiteral("  ") + rt::formatValue(rt::Value(value), QStringLiteral("0.000"))
                   + (mega ? QStringLiteral(" MB") : QStringLiteral(" KB")));
    return 0;
}

void qarn_w_getopenfiles::cb_ok_clicked()
{
    const QString folder = listedFolder();
    // Without a folder no full path can be built, so the dialog stays open.
    if (folder.isEmpty())
        return;
    rt::ui::closeWithReturn(this, selectedPaths(folder).join(QLatin1Char('/')));
}

void qarn_w_getopenfiles::cb_1_clicked() { rt::ui::closeWithReturn(this, QString()); }
