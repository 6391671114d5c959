/*
 * Shows the folder chosen in a directory tree and returns its path through the message's string
 * parameter. The constructor fetches the controls and binds the events, and open() presets the
 * empty answer. Start-up and later tree selections both go through showItem, which sets the path
 * label and the button state together. The confirm button then takes its path from that label, not
 * from the tree.
 */
#include "framework/dialogs/qarn_w_getdirectory.h"

#include "framework-ext/n_cst_appbase.h"
#include "framework-ext/n_cst_appmanager.h"
#include "runtime/events.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"

qarn_w_getdirectory::qarn_w_getdirectory(QObject* parent) : w_response(parent)
{
    // The controls and their places: qarn_w_getdirectory.yaml.
    if (createControls(QStringLiteral("qarn_w_getdirectory")) != 1)
        return;   // reported as a system error; open() then closes the dialog
    st_2 = control<u_st>(QStringLiteral("st_2"));
    st_dir = control<u_st>(QStringLiteral("st_dir"));
    cb_ok = control<u_cb>(QStringLiteral("cb_ok"));
    cb_1 = control<u_cb>(QStringLiteral("cb_1"));
    st_wjj = control<u_st>(QStringLiteral("st_wjj"));
    tv_1 = control<u_tv_directory>(QStringLiteral("tv_1"));
    gb_1 = control<u_gb>(QStringLiteral("gb_1"));
    gb_wjj = control<u_gb>(QStringLiteral("gb_wjj"));
    // These four are used later without a null test, so open() checks the same four and closes the
    // dialog when one is missing. The other labels and boxes may be absent.
    if (!tv_1 || !st_dir || !cb_ok || !cb_1)
        return;
    rt::bindEvent(tv_1, QStringLiteral("selectionchanged"), this, &qarn_w_getdirectory::tv_1_selectionchanged);
    rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &qarn_w_getdirectory::cb_ok_clicked);
    rt::bindEvent(cb_1, QStringLiteral("clicked"), this, &qarn_w_getdirectory::cb_1_clicked);
    // The tree selected its start-up item while it was built, before the
    // handler above was bound.
    showItem(tv_1->findItem(rt::ui::TreeView::CurrentTreeItem, 0));
}

qint32 qarn_w_getdirectory::open()
{
    w_response::open();
    if (rt::Message* message = rt::message())
        message->setStringParm(QString());   // the answer of every way out but 确定
    if (!tv_1 || !st_dir || !cb_ok || !cb_1) {
        rt::ui::closeWithReturn(this, QString());
        return 0;
    }
    if (n_cst_appbase* base = qarn_appbase())
        base->of_set_w_center(this);
    return 0;
}

void qarn_w_getdirectory::showItem(qint64 handle)
{
    rt::ui::TreeViewItem item;
    tv_1->getItem(handle, item);
    const QString path = item.data.toString();
    cb_ok->setEnabled(!path.isEmpty());
    st_dir->setText(path);
}

qint32 qarn_w_getdirectory::tv_1_selectionchanged(qint64 oldhandle, qint64 newhandle)
{
    // The tree's own handler runs first, so showItem reads the item's data as that handler leaves
    // it.
    tv_1->selectionchanged(oldhandle, newhandle);
    showItem(newhandle);
    return 0;
}

void qarn_w_getdirectory::cb_ok_clicked()
{
    QString path = st_dir->text().trimmed();
    if (path.isEmpty()) {
        cb_ok->setEnabled(false);
        return;
    }
    // "/data/docs" is answered as "/data/docs/", while the root "/" stays a single slash.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    rt::ui::closeWithReturn(this, path);
}

void qarn_w_getdirectory::cb_1_clicked() { rt::ui::closeWithReturn(this, QString()); }
