// The navigation bar's pointer handling and the opening of an item's window.
//
// The pointer: hovering a picture makes its row current (the bar does not
// scroll, even for a picture cut by its edge), borders that picture with
// is_pictureborder and shows the item's caption as micro-help on the frame;
// a left press on a picture lowers its border and opens the item at once;
// the release raises it again. The arrows, shown on the first and last row
// of the page in view when items lie beyond it, scroll by one row; a group
// button opens its group, the right button pops the bar's own menu.
//
// Opening by open type: 1 a sheet of the bar's frame (an open sheet titled
// with the item's caption is brought back instead), 2 a window (nothing when
// a top-level window of this program already carries the caption), 3 a new
// window every time, 4 and 5 as 2 and 3 with the item's parameter as the
// window's text parameter; other types open nothing.
#include "framework/navbar/qarn_u_dw_outlookbar.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework/dwservices/qarn_dwsvr.h"
#include "framework/app/qarn_globals.h"
#include "framework/menus/qarn_popmenu.h"
#include "framework/app/qarn_service_scope.h"
#include "runtime/strings.h"
#include "runtime/ui/windows.h"
#include "winapi/n_cst_user32.h"

#include <QPointer>

namespace {

const QString kReady = QStringLiteral("准备就绪...按下鼠标右键弹出功能菜单!");

// The per-row border expression: the current row's picture gets `style`.
QString currentRowBorder(const QString& style)
{
    return QStringLiteral("0\tIF (CurrentRow() = GetRow(), %1, 0)").arg(style);
}

}  // namespace

void qarn_u_dw_outlookbar::setPictureBorder(const QString& border)
{
    // A quoted Modify value: '~' and '"' escaped, the tab of a conditional as "~t".
    modify(QStringLiteral("f_bitmap.border=") + qarn_dwsvr_quoted(border).replace(QLatin1Char('\t'), QStringLiteral("~t")));
}

// ---- pointer ----

qint32 qarn_u_dw_outlookbar::mousemove(quint32 flags, int xpos, int ypos)
{
    return raiseAs(this, QStringLiteral("qarn_mousemove"), {rt::Value::ulong(flags), xpos, ypos});
}

qint32 qarn_u_dw_outlookbar::lbuttonup(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    return raiseAs(this, QStringLiteral("qarn_lbuttonup"),
                   {xpos, ypos, row, rt::Value(static_cast<rt::Object*>(dwo))});
}

qint32 qarn_u_dw_outlookbar::qarn_mousemove(quint32, int, int)
{
    rt::ui::Window* status = rt::isValid(gnv_app) ? gnv_app->of_get_popmenuwindow(this) : nullptr;
    const QString object = rt::trim(rt::lower(getObjectAtPointer()));
    if (!object.startsWith(QLatin1String("f_bitmap"))) {
        setPictureBorder(QStringLiteral("0"));
        if (status)
            status->setMicroHelp(kReady);
        return 0;
    }
    QPointer<qarn_u_dw_outlookbar> self(this);
    setRow(object.mid(object.indexOf(QLatin1Char('\t')) + 1).toLong());
    if (!self)
        return 0;
    setPictureBorder(currentRowBorder(is_pictureborder));
    if (!rt::isValid(status))
        return 0;
    const long current = getRow();
    if (current == 0) {
        status->setMicroHelp(kReady);
        return 0;
    }
    const qint64 n = qint64(getItemNumber(current, QStringLiteral("iconid")));
    if (n >= 1 && n <= is_icontext.size())
        status->setMicroHelp(is_icontext.at(n - 1));
    return 0;
}

qint32 qarn_u_dw_outlookbar::clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo)
{
    QPointer<qarn_u_dw_outlookbar> self(this);
    u_dw::clicked(xpos, ypos, row, dwo);
    if (!self)
        return 0;
    const QString object = rt::lower(getObjectAtPointer());
    if (object.startsWith(QLatin1String("f_bitmap"))) {
        is_pictureborder = QStringLiteral("5");
        setPictureBorder(currentRowBorder(QStringLiteral("5")));
        if (row != 0)
            triggerEvent(QStringLiteral("qarn_itemclicked"),
                         {row, qint32(getItemNumber(row, QStringLiteral("IconID"))),
                          rt::Value::integer(qint16(getItemNumber(row, QStringLiteral("opentype"))))});
        return 1;   // handled: the row is current and the focus stays with what opened
    }
    const bool up = object.startsWith(QLatin1String("st_up"));
    if (up || object.startsWith(QLatin1String("st_down"))) {
        const QString arrow = up ? QStringLiteral("st_up") : QStringLiteral("st_down");
        modify(arrow + QStringLiteral(".border=\"5\""));
        setRow(up ? firstRowOnPage() : lastRowOnPage());
        if (up)
            scrollPriorRow();
        else
            scrollNextRow();
        if (self)
            modify(arrow + QStringLiteral(".border=\"6\""));
        return 1;   // the scroll placed the current row: the click does not move it back
    }
    if (object.startsWith(QLatin1String("group_"))) {
        const qsizetype tab = object.indexOf(QLatin1Char('\t'));
        const qint16 group = qint16(object.mid(6, tab < 0 ? -1 : tab - 6).toInt());
        if (group != ii_groupsontop) {
            ii_groupsontop = group;
            of_paint();
        }
        return 1;
    }
    return messageReturn();
}

qint32 qarn_u_dw_outlookbar::qarn_lbuttonup(int, int, qint32, rt::ui::DwObjectRef*)
{
    const QString object = rt::lower(getObjectAtPointer());
    if ((object.startsWith(QLatin1String("f_bitmap")) || object.startsWith(QLatin1String("icontext")))
        && is_pictureborder == QLatin1String("5")) {
        is_pictureborder = QStringLiteral("6");
        setPictureBorder(currentRowBorder(QStringLiteral("6")));
    }
    return 0;
}

qint32 qarn_u_dw_outlookbar::rbuttondown(int, int, qint32, rt::ui::DwObjectRef*)
{
    qarn_popmenu(this, of_is_allowpopmenu(), QStringLiteral("m_outlookbar_menu"), QStringLiteral("m_outlook"));
    return messageReturn();
}

void qarn_u_dw_outlookbar::qarn_rbuttondown_icon(int, int, qint32, rt::ui::DwObjectRef*, qint32) {}

// ---- opening an item's window ----

void qarn_u_dw_outlookbar::qarn_itemclicked(qint32, qint32 iconid, qint16 opentype)
{
    // Items reach here from rows the bar built; any other number opens nothing.
    if (iconid < 1 || iconid > is_wname.size())
        return;
    const QString wname = is_wname.at(iconid - 1);
    const QString caption = is_icontext.at(iconid - 1);
    const rt::Value parameter(is_parameter.at(iconid - 1));
    QPointer<qarn_u_dw_outlookbar> self(this);
    switch (opentype) {
    case 1:
        if (of_is_sheetopen(caption))
            return;
        rt::ui::openSheet(wname, window(), 1, rt::ui::ArrangeOpen::Cascaded);
        break;
    case 2:
        if (of_is_windowopen(caption))
            return;
        rt::ui::open(wname);
        break;
    case 3:
        rt::ui::open(wname);
        break;
    case 4:
        if (of_is_windowopen(caption))
            return;
        rt::ui::openWithParm(wname, parameter);
        break;
    case 5:
        rt::ui::openWithParm(wname, parameter);
        break;
    default:
        return;
    }
    if (!self)
        return;   // a modal window's work closed the frame and the bar with it
    setPictureBorder(QStringLiteral("0"));
    is_pictureborder = QStringLiteral("6");
}

rt::ui::Window* qarn_u_dw_outlookbar::sheetTitled(const QString& title) const
{
    if (!rt::isValid(gnv_app) || title.isNull())
        return nullptr;
    rt::ui::Window* frame = gnv_app->of_get_mdiwindow(const_cast<qarn_u_dw_outlookbar*>(this));
    if (!frame)
        return nullptr;
    for (rt::ui::Window* sheet = rt::ui::getFirstSheet(frame); sheet; sheet = rt::ui::getNextSheet(frame, sheet)) {
        if (sheet->text() == title)
            return sheet;
    }
    return nullptr;
}

bool qarn_u_dw_outlookbar::of_is_sheetopen(const QString& as_title)
{
    rt::ui::Window* sheet = sheetTitled(as_title);
    if (!sheet)
        return false;
    sheet->setFocus();
    sheet->bringToTop();
    sheet->setWindowState(rt::ui::WindowState::Normal);
    return true;
}

bool qarn_u_dw_outlookbar::of_set_sheet_min(const QString& as_title)
{
    rt::ui::Window* sheet = sheetTitled(as_title);
    if (!sheet)
        return false;
    sheet->setWindowState(rt::ui::WindowState::Minimized);
    return true;
}

bool qarn_u_dw_outlookbar::of_close_sheet(const QString& as_title)
{
    QPointer<rt::ui::Window> sheet = sheetTitled(as_title);
    if (!sheet)
        return false;
    rt::ui::close(sheet);
    return !sheet || !sheet->isOpen();
}

bool qarn_u_dw_outlookbar::of_is_first_sheet(const QString& as_title)
{
    if (!rt::isValid(gnv_app) || as_title.isNull())
        return false;
    rt::ui::Window* frame = gnv_app->of_get_mdiwindow(this);
    rt::ui::Window* first = frame ? rt::ui::getFirstSheet(frame) : nullptr;
    if (!first || first->text() != as_title)
        return false;
    first->setFocus();
    return true;
}

bool qarn_u_dw_outlookbar::of_is_windowopen(const QString& as_wtitle)
{
    if (!rt::isValid(gnv_app))
        return false;
    const qarn_service_scope user32(qarn_service::user32);
    if (!user32 || !gnv_app->inv_user32)
        return false;
    QString classname;   // null: any class
    QString windowname = as_wtitle;
    return gnv_app->inv_user32->findwindow(classname, windowname) != 0;
}
