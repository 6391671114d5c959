// The application's main menu, the menu of the main window w_app_main: the
// framework's "系统[&S]" (layout-file export and import hidden) and
// "帮助[&H]", and between them the six application menus 客户管理[&O],
// 票证管理[&T], 运行管理[&C], 财务结算[&F], 综合查询[&Q] and 基础设置[&B].
//
// Their 36 business items are built from one table and are created
// disabled, but for 空票作废查询 (m_ticket.m_blank_waste_ask), whose report
// refuses an operator without the grant as it opens, as every sheet does;
// the main window enables the ones the operator is granted, by path
// ("m_money.m_tkt_sk", businessPaths()). Six of them carry a toolbar
// picture of the shell's picture folder (shell_picture, shell/sheets.h).
//
// A business item, when chosen: uf_is_sheet_open(its lookup title) brings an
// open sheet of that exact title forward; failing that, an open sheet of the
// item's own class is brought forward; failing that, one is opened as a
// sheet of the carrying window (shell_open_sheet: only a registered sheet
// class opens, anything else is logged and opens nothing).
//
// Help (and F1): the installation folder's "kovhlp.hlp", that is
// "kovhlp.html" (show_installed_help, framework-ext/dialog_help.h); nothing
// when it is not there. About (and Shift+F1): w_about by name, modal, its
// answer ignored; nothing while that class does not exist.
//
// The running menu is reachable as m_mdi_main::current(): set first when the
// menu is created, null once it is destroyed (the global reference of the
// business code, under a name that does not hide the class).
#pragma once

#include "framework-ext/m_mainmenu.h"

#include <QStringList>

class m_mdi_main : public m_mainmenu {
    Q_OBJECT
public:
    explicit m_mdi_main(QObject* parent = nullptr) : m_mainmenu(parent) {}

    static m_mdi_main* current();
    // The 36 paths of the business items, lower case, in menu order.
    static const QStringList& businessPaths();

protected:
    void createItems() override;
};
