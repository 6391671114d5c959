/*
 * Builds the two top-level menus, then binds items to private handlers that act on the window
 * carrying the menu. Handlers that deal in sheets go through frame(), which gives null off an MDI
 * frame, so they end there without effect; dialogs, printer setup and exit use parentWindow() and
 * need no frame. The window is looked up again whenever a handler runs, so nothing about it is
 * stored here. In createItems the item pointers must be filled before the onCall bindings at its
 * end use them.
 */
#include "framework/menus/qarn_m_mainmenu.h"

#include "framework/menus/qarn_popmenu.h"
#include "runtime/ui/printjob.h"
#include "runtime/ui/windows.h"

using rt::ui::MenuItem;
using rt::ui::Window;

namespace {

// Sets micro help and the shift flag in one place for the children of m_qarn_system. The name is
// converted from Latin-1, so it must stay plain; the text arrives as a QString and may hold
// Chinese.
MenuItem* addFlagged(MenuItem* parent, const char* name, const QString& text, const QString& microHelp)
{
    MenuItem* item = parent->addItem(QString::fromLatin1(name), text);
    item->setMicroHelp(microHelp);
    item->setShiftToRight(true);
    return item;
}

}  // namespace

void qarn_m_mainmenu::createItems()
{
    rt::ui::Menu::createItems();

    m_qarn_system = addItem(QStringLiteral("m_qarn_system"), QStringLiteral("系统"));
    MenuItem* s = m_qarn_system;
    m_qarn_errorlog = addFlagged(s, "m_qarn_errorlog", QStringLiteral("应用错误日志查看"), QStringLiteral("应用错误日志查看"));
    m_qarn_dberror = addFlagged(s, "m_qarn_dberror", QStringLiteral("数据库错误日志查看"), QStringLiteral("数据库错误日志查看"));
    m_qirn_exportprivate = addFlagged(s, "m_qirn_exportprivate", QStringLiteral("个性化设置导出"), QStringLiteral("个性化设置导出"));
    m_qarn_importprivate = addFlagged(s, "m_qarn_importprivate", QStringLiteral("个性化设置导入"), QStringLiteral("个性化设置导入"));
    // A "-" caption makes a separator, which has nothing to explain, hence the null micro help.
    m_qarn_11 = addFlagged(s, "m_qarn_11", QStringLiteral("-"), QString());
    m_qarn_printersetup = addFlagged(s, "m_qarn_printersetup", QStringLiteral("打印机设置"), QStringLiteral("打印机设置"));
    m_qarn_12 = addFlagged(s, "m_qarn_12", QStringLiteral("-"), QString());
    m_qarn_close = addFlagged(s, "m_qarn_close", QStringLiteral("关闭"), QStringLiteral("关闭当前窗口"));
    m_qarn_close->setToolbarItemText(QStringLiteral("关闭窗口"));
    m_qarn_13 = addFlagged(s, "m_qarn_13", QStringLiteral("-"), QString());
    m_qarn_exit = addFlagged(s, "m_qarn_exit", QStringLiteral("退出"), QStringLiteral("退出本系统"));
    m_qarn_exit->setToolbarItemText(QStringLiteral("退出系统"));

    m_qarn_helpmenu = addItem(QStringLiteral("m_qarn_helpmenu"), QStringLiteral("帮助"));
    m_qarn_helpmenu->setShiftToRight(true);
    MenuItem* h = m_qarn_helpmenu;
    // The part of the caption after the tab is display text only. The key itself comes from
    // setShortcut below, so change both together.
    m_qarn_help = h->addItem(QStringLiteral("m_qarn_help"), QStringLiteral("帮助\tF1"));
    m_qarn_help->setMicroHelp(QStringLiteral("本系统帮助"));
    m_qarn_help->setToolbarItemText(QStringLiteral("本系统帮助"));
    m_qarn_help->setShortcut(QStringLiteral("F1"));
    m_qarn_about = h->addItem(QStringLiteral("m_qarn_about"), QStringLiteral("关于\tShift+F1"));
    m_qarn_about->setMicroHelp(QStringLiteral("关于本系统"));
    m_qarn_about->setToolbarItemText(QStringLiteral("关于本系统"));
    m_qarn_about->setShortcut(QStringLiteral("Shift+F1"));
    m_qarn_closetoolbar = h->addItem(QStringLiteral("m_qarn_closetoolbar"), QStringLiteral("关闭"));
    m_qarn_closetoolbar->setMicroHelp(QStringLiteral("关闭当前窗口"));
    m_qarn_closetoolbar->setToolbarItemText(QStringLiteral("关闭窗口"));
    m_qarn_closetoolbar->setToolbarItemName(QStringLiteral("Continue!"));
    m_qarn_closetoolbar->setToolbarItemSpace(1);
    // This hides the menu entry only. setToolbarItemVisible is not called, unlike in qarn_m_empty,
    // which turns off both.
    m_qarn_closetoolbar->setVisible(false);
    m_qarn_exittoolbar = h->addItem(QStringLiteral("m_qarn_exittoolbar"), QStringLiteral("退出"));
    m_qarn_exittoolbar->setMicroHelp(QStringLiteral("退出本系统"));
    m_qarn_exittoolbar->setToolbarItemText(QStringLiteral("退出系统"));
    m_qarn_exittoolbar->setToolbarItemName(QStringLiteral("Exit!"));
    m_qarn_exittoolbar->setToolbarItemSpace(1);
    m_qarn_exittoolbar->setVisible(false);

    const QString clicked = QStringLiteral("clicked");
    m_qarn_errorlog->onCall(clicked, [this] { openViewer(QStringLiteral("w_view_errorlog")); });
    m_qarn_dberror->onCall(clicked, [this] { openViewer(QStringLiteral("w_view_dberrorlog")); });
    m_qirn_exportprivate->onCall(clicked, [this] { openDialog(QStringLiteral("w_exportprivate")); });
    m_qarn_importprivate->onCall(clicked, [this] { openDialog(QStringLiteral("w_importprivate")); });
    m_qarn_printersetup->onCall(clicked, [this] { printerSetup(); });
    // The menu entry and its toolbar counterpart share one handler, as the two exit items do
    // below, so both routes behave alike.
    m_qarn_close->onCall(clicked, [this] { closeActiveSheet(); });
    m_qarn_closetoolbar->onCall(clicked, [this] { closeActiveSheet(); });
    m_qarn_exit->onCall(clicked, [this] { exitFrame(); });
    m_qarn_exittoolbar->onCall(clicked, [this] { exitFrame(); });
}

// isValid is tested before isMdiFrame, so a missing window is never dereferenced. Callers must
// handle the null result.
Window* qarn_m_mainmenu::frame() const
{
    Window* w = parentWindow();
    return rt::isValid(w) && w->isMdiFrame() ? w : nullptr;
}

// Walks the sheets until getNextSheet gives null and stops at the first match. With sheets titled
// "A", "B", "B", asking for "B" activates the second and leaves the third alone; "b" matches none,
// as the comparison is case-sensitive.
bool qarn_m_mainmenu::of_is_open(const QString& as_title)
{
    Window* f = frame();
    if (!f || as_title.isNull())
        return false;
    for (Window* sheet = rt::ui::getFirstSheet(f); sheet; sheet = rt::ui::getNextSheet(f, sheet)) {
        const QString title = sheet->text();
        // Qt treats a null and an empty QString as equal, so without the isNull test an empty
        // as_title would match a sheet whose title is null.
        if (!title.isNull() && title == as_title) {
            sheet->setFocus();
            sheet->setWindowState(rt::ui::WindowState::Normal);
            return true;
        }
    }
    return false;
}

void qarn_m_mainmenu::openViewer(const QString& className)
{
    Window* f = frame();
    if (!f)
        return;
    // The search goes by class name, not by title as in of_is_open, and a hit only gets the focus:
    // its window state is not set here.
    if (Window* open = rt::ui::findOpenWindow(className)) {
        open->setFocus();
        return;
    }
    rt::ui::openSheet(className, f, 1, rt::ui::ArrangeOpen::Cascaded);
}

// There is no frame() test, so the dialog is requested with whatever parentWindow() returns; the
// parameter stays at its default.
void qarn_m_mainmenu::openDialog(const QString& className)
{
    qarn_open_dialog(className, parentWindow());
}

void qarn_m_mainmenu::printerSetup()
{
    Window* w = parentWindow();
    // Without a valid window the setup is still requested, with a null parent widget.
    rt::ui::printSetup(rt::isValid(w) ? w->widget() : nullptr);
}

// When no sheet is active nothing is closed; it does not fall back to closing the frame.
void qarn_m_mainmenu::closeActiveSheet()
{
    Window* f = frame();
    if (!f)
        return;
    if (Window* sheet = rt::ui::getActiveSheet(f))
        rt::ui::close(sheet);
}

// Closes the carrying window itself, whether or not it is an MDI frame, because it bypasses
// frame().
void qarn_m_mainmenu::exitFrame()
{
    Window* w = parentWindow();
    if (rt::isValid(w))
        rt::ui::close(w);
}
