/*
 * Runs the application's main window: builds it, fills its navigation bar to suit the operator,
 * and handles clicks on that bar. The constructor creates the controls and binds the click event;
 * open then publishes the window through g_running and adds either fixed items or those read from
 * the operator's grants. A click on an item that opens a window passes the shell's class checks
 * before the bar's own handling. Items of type 13 are finished here, and the answer of the window
 * they open can close the main window.
 */
#include "shell/w_app_main.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_dw_outlookbar.h"
#include "framework/app/qarn_globals.h"
#include "runtime/dbsettings.h"
#include "runtime/events.h"
#include "runtime/strings.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/windows.h"
#include "shell/m_mdi_main.h"
#include "shell/orvex_globals.h"
#include "shell/sheets.h"

#include <QAction>
#include <QPointer>
#include <QToolBar>

namespace {

// A QPointer becomes null when the window is destroyed, so running() then answers null without
// anyone clearing it.
QPointer<w_app_main> g_running;

// Kept in lower case because fillFromGrants compares it with a lowered path.
const QString kPermissionItem = QStringLiteral("m_base.m_emp_power");
// Wide enough for the longest caption (nine characters, the system group's)
// in the bar's large icons; the framework's 450 holds six.
constexpr int kOutlookWidth = 640;

}  // namespace

w_app_main::w_app_main(QObject* parent) : w_outlook_main(parent)
{
    setMenuName(QStringLiteral("m_mdi_main"));
    of_set_outlookwidth(kOutlookWidth);
    // Without its controls there is no bar to bind the click event to, so the later steps are
    // skipped.
    if (createControls(QStringLiteral("w_app_main")) != 1)
        return;   // reported as a system error
    // The title is the product name (the layout's), then the office's own
    // support line when its settings give one.
    rt::DatabaseSettings settings;
    if (settings.load()) {
        const QString support = rt::trim(settings.supportLine);
        if (!support.isEmpty())
            setText(text() + QString(40, QLatin1Char(' ')) + support);
    }
    rt::bindEvent(dw_outlook, QStringLiteral("qarn_itemclicked"), this, &w_app_main::dw_outlook_qarn_itemclicked);
}

w_app_main* w_app_main::running() { return rt::isValid(g_running) ? g_running.data() : nullptr; }

qint32 w_app_main::open()
{
    // Set before the inherited open, so that code run from there already finds this window through
    // running().
    g_running = this;
    w_outlook_main::open();
    of_set_icontraysvr(true);

    // The application's toolbar settings: button texts shown, no user control.
    if (auto* m = qobject_cast<rt::ui::Menu*>(menu()))
        m->setToolbarText(true);
    if (QToolBar* bar = toolBar()) {
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->toggleViewAction()->setEnabled(false);
    }

    if (rt::isValid(gnv_app))
        gnv_app->of_set_mainwindow(this);
    // Without gnv_app the id stays null: the grants are then retrieved with a null employee, and
    // the system group and of_arm_idle are left out.
    const QString userid = rt::isValid(gnv_app) ? gnv_app->of_get_userid() : QString();
    const bool isDefault = rt::isValid(gnv_app) && gnv_app->of_is_defaultoperator();
    bool inspector = isDefault;
    // These three classes are the ones shell_sheet_refusal lets the default operator open. The two
    // lists must change together, or an item shown here would be refused on opening.
    if (isDefault) {
        addItem("操作员管理", "部门资料维护", "F:\\ticketry\\bmp\\部门维护.bmp", "w_wh_bmb", 1);
        addItem("操作员管理", "操作员资料维护", "F:\\ticketry\\bmp\\员工维护.bmp", "w_wh_ygb", 1);
        addItem("操作员管理", "操作员权限设置", "F:\\ticketry\\bmp\\权限设置.bmp", "w_tree_set_ygqx", 1);
    } else {
        inspector = fillFromGrants(userid);
    }
    if (!userid.isNull() && !isDefault) {
        addItem("系统", "当前操作员口令更改", "F:\\ticketry\\bmp\\口令更改.bmp", "w_change_password", 2);
        addItem("系统", "暂时离开", "F:\\ticketry\\bmp\\暂时离开.bmp", "w_sys_hangup", 13);
        addItem("系统", "应用错误日志查看", "F:\\ticketry\\bmp\\应用日志.bmp", "w_view_errorlog", 1);
        addItem("系统", "数据库错误日志查看", "F:\\ticketry\\bmp\\数据库日志.bmp", "w_view_dberrorlog", 1);
        of_arm_idle();
    }
    // Has to wait for the grants: for an ordinary operator the value is known only after
    // fillFromGrants has seen the rows.
    if (rt::isValid(gnv_app))
        gnv_app->of_set_dwpropertiesedit(inspector);
    dw_outlook->of_paint();
    return messageReturn();
}

// The picture is decoded as UTF-8 because the file names are Chinese. shell_picture keeps only the
// part after the last separator, so the drive and folders in the literal do not have to exist.
void w_app_main::addItem(const char* group, const char* caption, const char* picture, const char* wname,
                         int opentype)
{
    dw_outlook->of_additem(rt::Value(group), rt::Value(caption), rt::Value(shell_picture(QString::fromUtf8(picture))),
                           rt::Value(wname), rt::Value::integer(qint16(opentype)));
}

// Does two things for a grant row: adds its navigation item and, where it names a menu path,
// enables that menu entry. The result says whether some row holds the permission item, not whether
// the read worked; no rows gives false as well.
bool w_app_main::fillFromGrants(const QString& empNo)
{
    bool holdsPermissionItem = false;
    n_ds* grants = rt::create<n_ds>();
    if (!grants)
        return false;
    grants->setDataObject(QStringLiteral("dw_czyqx_outlook"));
    grants->of_settransobject(sqlca.data());
    const long rows = grants->of_retrieve(empNo.isNull() ? rt::Value::null(rt::Type::String) : rt::Value(empNo));
    // Rows count from 1; a result of zero or below skips the loop and adds no items.
    for (long row = 1; row <= rows; ++row) {
        const rt::Value picture = grants->getItem(row, QStringLiteral("b_name"));
        dw_outlook->of_additem(grants->getItem(row, QStringLiteral("g_name")),
                               grants->getItem(row, QStringLiteral("w_title")),
                               picture.isNull() ? picture : rt::Value(shell_picture(picture.toString())),
                               grants->getItem(row, QStringLiteral("w_name")),
                               rt::Value::integer(qint16(grants->getItemNumber(row, QStringLiteral("open_type")))));
        const rt::Value path = grants->getItem(row, QStringLiteral("m_name"));
        // A row without a menu path keeps the navigation item added above; only the menu step is
        // skipped.
        if (path.isNull())
            continue;
        wf_set_menu(path.toString());
        holdsPermissionItem = holdsPermissionItem || rt::lower(path.toString()) == kPermissionItem;
    }
    // The loop has no early return, so the datastore created above is released here on every path
    // that made one.
    rt::destroy(grants);
    return holdsPermissionItem;
}

void w_app_main::wf_set_menu(const QString& as_menu)
{
    if (as_menu.isNull())
        return;
    const QString path = rt::lower(as_menu);
    // A path outside this list leaves the menu as it is, whatever the grants say.
    if (!m_mdi_main::businessPaths().contains(path))
        return;
    auto* m = qobject_cast<rt::ui::Menu*>(menu());
    // A window without a menu and a path the menu does not have both give a null item, and nothing
    // is enabled.
    if (rt::ui::MenuItem* item = m ? m->findItem(path) : nullptr)
        item->setEnabled(true);
}

// Matches titles trimmed and without regard to case, more loosely than uf_is_sheet_open, which
// wants the exact text.
bool w_app_main::wf_fresh_sheet(const QString& as_title)
{
    if (!rt::isValid(gnv_app) || as_title.isNull())
        return false;
    rt::ui::Window* frame = gnv_app->of_get_mdiwindow(this);
    if (!frame)
        return false;
    const QString wanted = rt::upper(rt::trim(as_title));
    for (rt::ui::Window* sheet = rt::ui::getFirstSheet(frame); sheet; sheet = rt::ui::getNextSheet(frame, sheet)) {
        const QString title = sheet->text();
        if (!title.isNull() && rt::upper(rt::trim(title)) == wanted) {
            // Posted, not called, so the sheet handles it after this function has returned. True
            // means that a sheet was found, not that it has refreshed.
            sheet->postEvent(QStringLiteral("timer"));
            return true;
        }
    }
    return false;
}

void w_app_main::qarn_after_open()
{
    w_outlook_main::qarn_after_open();
    setMicroHelp(QStringLiteral("正在将数据读入系统缓存！请稍候......"));
    closeSplash();
    setMicroHelp(QStringLiteral("准备就绪...按下鼠标右键弹出功能菜单!"));
}

qint32 w_app_main::close()
{
    w_outlook_main::close();
    closeSplash();
    return messageReturn();
}

// Called after opening and again from close, so a main window that closes early still takes the
// splash window with it. When none is open the call does nothing.
void w_app_main::closeSplash()
{
    if (rt::ui::Window* splash = rt::ui::findOpenWindow(QStringLiteral("w_title")))
        rt::ui::close(splash);
}

void w_app_main::dw_outlook_qarn_itemclicked(qint32 row, qint32 iconid, qint16 opentype)
{
    // iconid counts from 1 and the list from 0, so item 1 is is_wname.at(0); an id outside the
    // list is not looked up.
    const bool known = iconid >= 1 && iconid <= dw_outlook->is_wname.size();
    const bool opens = (opentype >= 1 && opentype <= 5) || opentype == 13;
    if (known && opens) {
        const QString wname = dw_outlook->is_wname.at(iconid - 1);
        // Only type 1 needs a sheet class; the other opening types need just a registered window
        // class. Returning here keeps a refused name from the bar's own handler.
        if (!shell_window_class(wname, opentype == 1))
            return;
        // A sheet already open is brought forward instead, and the bar's handler, which would go
        // on to open one, is not run.
        if (opentype == 1 && shell_bring_sheet_forward(this, wname))
            return;
    }
    // The handler can run code that destroys this window, so self is tested before a member is
    // used again.
    QPointer<w_app_main> self(this);
    dw_outlook->qarn_itemclicked(row, iconid, opentype);
    if (!self || !known || opentype != 13)
        return;

    const QString wname = dw_outlook->is_wname.at(iconid - 1);
    const QString caption = dw_outlook->is_icontext.at(iconid - 1);
    if (dw_outlook->of_is_windowopen(caption))
        return;
    // A response window has closed (and is destroyed) when open returns.
    rt::ui::Window* opened = rt::ui::open(wname);
    if (!opened)
        return;   // nothing opened, so nothing answered
    // Copied straight after open returns, before another call can replace the shared message's
    // text. self is tested again because the opened window may have outlived this one.
    const QString answer = rt::trim(rt::message()->stringParm());
    if (!self)
        return;
    if (rt::isValid(opened))
        opened->setText(caption);
    dw_outlook->modify(QStringLiteral("f_bitmap.border=\"0\""));
    dw_outlook->is_pictureborder = QStringLiteral("6");
    // No answer or "ok" keeps the main window open; another text closes it. This stays last, since
    // the window must not be used after it.
    if (!answer.isNull() && answer != QLatin1String("ok"))
        rt::ui::close(this);
}

RT_REGISTER_CLASS(w_app_main)
