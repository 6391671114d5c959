// The sheet helpers of the main window (w_app_main::running()), callable
// from every library: directly from libraries that link the shell, by name
// (rt::callFunction) from the others, with the same arguments and results.
//
// uf_is_sheet_open(title): true when a sheet of the main window has exactly
// this title (case and blanks count, nothing trimmed); the first such sheet
// in the frame's sheet order (GetFirstSheet, GetNextSheet) gets the focus
// and is otherwise left as it is (a minimised sheet stays minimised). False
// for a null title, without gnv_app and without a main window.
//
// uf_close_sheet(title): closes the first sheet of the main window with
// exactly this title (the navigation bar's of_close_sheet); true only when
// that sheet is gone (a sheet that refuses to close answers false). False
// without a main window or such a sheet.
//
// uf_set_menu_visible(menu): does nothing.
//
// For the main window and its menu (the shell's own rules of opening):
//
// shell_picture(path): the shell's picture of a stored picture path, found
// by its file name only: the part after the last "\" or "/" under
// ":/pictures/shell/". Nothing is read from the stored path. A null path
// stays null and a path without a file name gives "", so the navigation bar
// refuses the item as it refuses a missing picture.
//
// shell_window_class(className, sheet): true when className is a registered
// window class, and with `sheet` a sheet class (a w_main descendant). Any
// other name is refused with one log line: into the application-error log
// when that service is on, else as a warning.
//
// shell_bring_sheet_forward(frame, className): the first sheet of the frame,
// in its sheet order, of exactly that class (not a descendant) is focused
// and brought to the top, and restored when it was minimised; true then.
//
// shell_open_sheet(frame, className): opens nothing when className is no
// registered sheet class (logged, see above); brings forward an open sheet
// of that class; else opens one as a sheet of the frame, its titles listed
// at menu position 1, cascaded. True when a sheet of the class is in front
// (false when the sheet refused to open, see below).
//
// The one check of rights at opening (every sheet, w_main, asks it by name
// as it opens, before its own opening steps; libraries below the shell
// reach it only by name):
// shell_sheet_refusal(className): "" when the logged-in operator may open a
// sheet of this class, else the text that says why, for "错误信息". A class
// that is the w_name of no catalogue row (qxb, application id 1; compared
// case-insensitively) is open to everyone: pickers, dialogs and sheets
// opened only from another sheet have no row. For a catalogue class, the
// default operator (gnv_app.of_is_defaultoperator) may open only his three
// navigation items, w_wh_bmb, w_wh_ygb and w_tree_set_ygqx; any other
// operator must hold one of the class's rows (of_super_permission). Without
// gnv_app or sqlca nothing is checked (""). A catalogue or grant that cannot
// be read refuses (logged through of_log_sqlca_error) saying that the
// database cannot be reached, never that a right is lacking: "不能连接数据库
// 服务器 <ServerName>，窗口不能打开！！\r\n请检查网络和数据库服务器后再试！！"
// (sqlca not connected, or its connection lost and not made again: sqlca
// reconnects first, shell_keep_connected), else
// "读取权限信息失败，窗口不能打开！！". The sheet (w_main) shows the
// refusal unless the operator's action has already been told that the server
// cannot be reached (qarn_unreachable_told, framework/app/qarn_unreachable.h).
// By name: "shell_sheet_refusal" (string) -> string.
#pragma once

#include <QString>

namespace rt::ui {
class Window;
}

bool uf_is_sheet_open(const QString& as_title);
bool uf_close_sheet(const QString& as_title);
void uf_set_menu_visible(const QString& as_menu);

QString shell_picture(const QString& path);
bool shell_window_class(const QString& className, bool sheet);
bool shell_bring_sheet_forward(rt::ui::Window* frame, const QString& className);
bool shell_open_sheet(rt::ui::Window* frame, const QString& className);
QString shell_sheet_refusal(const QString& className);
