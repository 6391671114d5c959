/*
 * Finds, focuses, opens and closes the main window's sheets, and decides whether the logged-in
 * operator may open a sheet class. Opening goes from the class check to a search for an open sheet
 * of that class and only then to openSheet, so this route does not add a second sheet of a class.
 * The rights check stands apart from that path: it reads the catalogue through sqlca, asks
 * shell_super_permission about the rows found, and answers with a text, not a flag.
 */
#include "shell/sheets.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/u_dw_outlookbar.h"
#include "framework-ext/w_main.h"
#include "framework/app/qarn_globals.h"
#include "framework/app/qarn_logfile.h"
#include "runtime/strings.h"
#include "runtime/transaction.h"
#include "runtime/ui/windows.h"
#include "shell/orvex_globals.h"
#include "shell/permission.h"
#include "shell/w_app_main.h"

#include <QtDebug>

namespace {

// A missing argument and a null one both become a null string, so a call by name with too few
// arguments never reads past the list.
QString textArgument(const rt::Args& args)
{
    return args.empty() || args[0].isNull() ? QString() : args[0].toString();
}

// The refusal when the catalogue or the operator's grants cannot be read:
// the database cannot be reached (a connection lost and not made again, or
// none), or the read failed; never a right the operator lacks.
QString unreadableRefusal(n_tr* tr)
{
    // Either sign is enough to choose the text that names the server; a read that failed on a
    // working connection gets the other text.
    if (!tr->isConnected() || tr->connectionLost())
        return QStringLiteral("不能连接数据库服务器 %1，窗口不能打开！！\r\n请检查网络和数据库服务器后再试！！")
            .arg(tr->serverName().trimmed());
    return QStringLiteral("读取权限信息失败，窗口不能打开！！");
}

void logRefused(const QString& className)
{
    qarn_log_line(QStringLiteral("不能打开窗口：") + className + QStringLiteral("（不是已注册的窗口类）"));
}

}  // namespace

bool uf_is_sheet_open(const QString& as_title)
{
    if (!rt::isValid(gnv_app) || as_title.isNull())
        return false;
    rt::ui::Window* frame = w_app_main::running();
    if (!frame)
        return false;
    for (rt::ui::Window* sheet = rt::ui::getFirstSheet(frame); sheet; sheet = rt::ui::getNextSheet(frame, sheet)) {
        const QString title = sheet->text();
        if (!title.isNull() && title == as_title) {
            sheet->setFocus();
            return true;
        }
    }
    return false;
}

bool uf_close_sheet(const QString& as_title)
{
    w_app_main* main = w_app_main::running();
    // Each operand guards the next: without a running main window or a valid navigation bar,
    // of_close_sheet is not called.
    return main && rt::isValid(main->dw_outlook) && main->dw_outlook->of_close_sheet(as_title);
}

void uf_set_menu_visible(const QString&) {}

RT_REGISTER_FUNCTION(uf_is_sheet_open, [](const rt::Args& args) { return rt::Value(uf_is_sheet_open(textArgument(args))); })
RT_REGISTER_FUNCTION(uf_close_sheet, [](const rt::Args& args) { return rt::Value(uf_close_sheet(textArgument(args))); })
RT_REGISTER_FUNCTION(uf_set_menu_visible, [](const rt::Args& args) {
    uf_set_menu_visible(textArgument(args));
    return rt::Value();
})

QString shell_picture(const QString& path)
{
    if (path.isNull())
        return path;
    // lastIndexOf gives -1 for a separator that does not occur, so a bare file name has cut -1 and
    // mid(0) keeps it whole. For "F:\a\b.bmp" cut is 4 and the file is "b.bmp".
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString file = path.mid(cut + 1);
    return file.trimmed().isEmpty() ? QStringLiteral("") : QStringLiteral(":/pictures/shell/") + file;
}

bool shell_window_class(const QString& className, bool sheet)
{
    const QMetaObject* meta = className.trimmed().isEmpty() ? nullptr : rt::findClass(className);
    const QMetaObject* base = sheet ? &w_main::staticMetaObject : &rt::ui::Window::staticMetaObject;
    // inherits is also true for the base class itself, so w_main or Window passes as well as its
    // descendants.
    if (meta && meta->inherits(base))
        return true;
    logRefused(className);
    return false;
}

bool shell_bring_sheet_forward(rt::ui::Window* frame, const QString& className)
{
    if (!rt::isValid(frame))
        return false;
    for (rt::ui::Window* sheet = rt::ui::getFirstSheet(frame); sheet; sheet = rt::ui::getNextSheet(frame, sheet)) {
        if (sheet->className().compare(className, Qt::CaseInsensitive) != 0)
            continue;
        // Only the minimised state is changed; a maximised sheet keeps its size.
        if (sheet->windowState() == rt::ui::WindowState::Minimized)
            sheet->setWindowState(rt::ui::WindowState::Normal);
        sheet->setFocus();
        sheet->bringToTop();
        return true;
    }
    return false;
}

bool shell_open_sheet(rt::ui::Window* frame, const QString& className)
{
    // The class is checked before the search for an open sheet, so an unregistered name is logged
    // and goes no further.
    if (!rt::isValid(frame) || !shell_window_class(className, true))
        return false;
    if (shell_bring_sheet_forward(frame, className))
        return true;
    rt::ui::Window* sheet = rt::ui::openSheet(className, frame, 1, rt::ui::ArrangeOpen::Cascaded);
    // The pointer alone is not success: the sheet must still be valid and open, which is how one
    // that refused to open gives false.
    return sheet && rt::isValid(sheet) && sheet->isOpen();
}

// Reads the class's catalogue rows in full and closes the cursor before a grant is asked, so the
// two reads do not overlap on sqlca. No row means that the class is open to everyone; one granted
// row is enough for a catalogued one.
QString shell_sheet_refusal(const QString& className)
{
    n_tr* tr = sqlca.data();
    if (!rt::isValid(gnv_app) || !rt::isValid(tr))
        return QString();
    const QString statement = QStringLiteral(
        "SELECT xh, w_title FROM qxb WHERE yyid = 1 AND upper(w_name) = upper(?) ORDER BY xh");
    const QString refused = QStringLiteral("您没有使用《%1》的权限！！！");
    std::vector<std::pair<qint32, QString>> rows;
    {
        rt::Cursor cursor = tr->declareCursor(statement, {rt::Value(className.trimmed())});
        std::vector<rt::Value> row;
        long code = cursor.open();
        // Code 0 means that the cursor is open or a row has arrived. Any other code ends the loop,
        // and only -1 is then treated as a failure.
        while (code == 0) {
            code = cursor.fetch(row);
            if (code == 0)
                rows.push_back({qint32(row.at(0).toLong()), rt::trim(row.at(1).toString())});
        }
        cursor.close();
        if (code == -1) {
            of_log_sqlca_error(statement);
            // The text is chosen before the rollback, so it tells the connection's state as the
            // failed read left it.
            const QString refusal = unreadableRefusal(tr);
            if (!tr->hasPendingWrites())
                tr->of_rollback();
            return refusal;
        }
    }
    // Ends the transaction the read may have begun, but only when no writes are pending in it,
    // since a rollback would discard those too.
    if (!tr->hasPendingWrites())
        tr->of_rollback();
    if (rows.empty())
        return QString();
    // The rows are ordered by xh, so with several rows the lowest one gives the title shown in the
    // refusal.
    const QString title = rows.front().second;
    // The default operator is judged by the fixed list alone; shell_super_permission is not asked
    // for him.
    if (gnv_app->of_is_defaultoperator()) {
        static const QStringList own = {QStringLiteral("w_wh_bmb"), QStringLiteral("w_wh_ygb"),
                                        QStringLiteral("w_tree_set_ygqx")};
        return own.contains(className.trimmed(), Qt::CaseInsensitive) ? QString() : refused.arg(title);
    }
    // 1 ends the search with permission and -1 ends it with the unreadable text; any other value
    // moves on to the next row.
    for (const auto& [xh, rowTitle] : rows) {
        const qint32 held = shell_super_permission(xh);
        if (held == 1)
            return QString();
        if (held == -1)
            return unreadableRefusal(tr);
    }
    return refused.arg(title);
}

RT_REGISTER_FUNCTION(shell_sheet_refusal,
                     [](const rt::Args& args) { return rt::Value(shell_sheet_refusal(textArgument(args))); })
