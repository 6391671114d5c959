// Basic page of the property inspector: the save-as switch, the operator's
// own layout of the inspected control (save, load, back to the object's
// layout) and going to a row.
//
// The layout buttons ask gnv_app on every click whether the layout-file
// service is on (they never switch it) and report through the tab's
// two-argument of_messagebox; a successful save enables 调入, a successful
// load checks 已调入 and enables 缺省值 and sets the control's load-private
// flag, a successful return to the default clears both; a failed or empty
// action changes nothing and no action disables a button. A layout file
// that could not be written adds why on a line of its own
// ("无法写入文件 <file>，磁盘已满"). Keeping one's own
// layout is open to every operator; the save-as switch changes the control
// and needs ib_allowedit.
//
// Go to row: on `modified` (text changed, then Enter or leaving the field)
// the text is read as a long (empty or out of a long's range: 0); a row
// outside 1..RowCount (primary buffer, both bounds inclusive) is refused
// with "行号超界！！" and the text stays; else the control scrolls to it
// (making it current) and sle_currentrow shows it.
#include "framework/dwproperties/qarn_u_tab_dwproperties.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_cst_dwprivate.h"
#include "framework/app/qarn_globals.h"
#include "runtime/events.h"
#include "runtime/files.h"
#include "runtime/strings.h"

namespace {

// The layout-file service when it is on, else nullptr.
n_cst_dwprivate* layoutService()
{
    if (!rt::isValid(gnv_app) || !gnv_app->of_is_dwprivatesvr() || !rt::isValid(gnv_app->inv_dwprivate))
        return nullptr;
    return gnv_app->inv_dwprivate.data();
}

}  // namespace

void qarn_u_tab_dwproperties::bind_basic()
{
    using T = qarn_u_tab_dwproperties;
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cbx_saveas, clicked, this, &T::cbx_saveas_clicked);
    rt::bindEvent(cb_saveprivate, clicked, this, &T::cb_saveprivate_clicked);
    rt::bindEvent(cb_loadprivate, clicked, this, &T::cb_loadprivate_clicked);
    rt::bindEvent(cb_private_default, clicked, this, &T::cb_private_default_clicked);
    rt::bindEvent(em_scrollto, QStringLiteral("modified"), this, &T::em_scrollto_modified);
}

void qarn_u_tab_dwproperties::cbx_saveas_clicked()
{
    if (!ib_allowedit || !idw_parent)
        return;
    idw_parent->of_set_allowsaveas(cbx_saveas->isChecked());
}

void qarn_u_tab_dwproperties::cb_saveprivate_clicked()
{
    n_cst_dwprivate* service = layoutService();
    rt::WriteResult written;
    const bool ok = service && idw_parent && service->of_save_private(idw_parent, &written);
    if (ok) {
        cb_loadprivate->setEnabled(true);
        of_messagebox(qarn_title_info, QStringLiteral("保存个性化设置成功！！！"));
    } else {
        // A layout file that could not be written says why; it stays as it was.
        of_messagebox(qarn_title_error, written.withCause(QStringLiteral("保存个性化设置失败！！！")));
    }
}

void qarn_u_tab_dwproperties::cb_loadprivate_clicked()
{
    n_cst_dwprivate* service = layoutService();
    const qint16 result = service && idw_parent ? service->of_load_private(idw_parent) : qint16(-1);
    if (result == 1) {
        cb_private_default->setEnabled(true);
        idw_parent->of_set_loadprivate(true);
        cbx_private->setChecked(true);
        of_messagebox(qarn_title_info, QStringLiteral("调入个性化设置成功！！！"));
    } else if (result == 0) {
        of_messagebox(qarn_title_info, QStringLiteral("无个性化设置！！！"));
    } else {
        of_messagebox(qarn_title_error, QStringLiteral("调入个性化设置失败！！！"));
    }
}

void qarn_u_tab_dwproperties::cb_private_default_clicked()
{
    n_cst_dwprivate* service = layoutService();
    const bool ok = service && idw_parent && service->of_load_default(idw_parent);
    if (ok) {
        cbx_private->setChecked(false);
        idw_parent->of_set_loadprivate(false);
        of_messagebox(qarn_title_info, QStringLiteral("调入确省值成功！！！"));
    } else {
        of_messagebox(qarn_title_error, QStringLiteral("调入确省值失败！！！"));
    }
}

void qarn_u_tab_dwproperties::em_scrollto_modified()
{
    if (!idw_parent)
        return;
    const qint32 row = rt::toLong(em_scrollto->text());
    if (row < 1 || row > idw_parent->rowCount()) {
        of_messagebox(qarn_title_error, QStringLiteral("行号超界！！"));
        return;
    }
    idw_parent->scrollToRow(row);
    sle_currentrow->setText(QString::number(row));
}
