// Printing a grid as the clerk does it: a right click on a cell, "服务 ...",
// the service dialog's print page, "打印至文件" when asked for, 确定; the
// dialog is closed after, as its title bar does. What the print asks on the
// way (the save dialog of a print to file) is for the caller's own driver.
//
//     testsupport::printFromServiceDialog(ui, w->dw_1, 1, "tkt_no", true);
#pragma once

#include "gridui.h"
#include "uidriver.h"

#include "framework-ext/u_tab_dwsvr.h"
#include "framework-ext/w_dwsvr.h"
#include "runtime/ui/windows.h"

#include <gtest/gtest.h>

namespace testsupport {

inline void printFromServiceDialog(UiDriver& ui, u_dw* dw, long row, const QString& column, bool toFile)
{
    UiDriver service;
    service.onWindow(QStringLiteral("w_dwsvr"), [toFile](rt::ui::Window* shown) {
        auto* dlg = qobject_cast<w_dwsvr*>(shown);
        ASSERT_TRUE(dlg);
        u_tab_dwsvr* t = dlg->tab_dwsvr;
        t->selectTab(int(t->pages().indexOf(t->tabpage_print)) + 1);
        settle();
        if (toFile)
            click(t->cbx_print_to_file);
        click(t->cb_print_ok);
        settle();
        if (rt::isValid(dlg))
            rt::ui::close(dlg);
    });
    gridMenu(ui, dw, row, column, QStringLiteral("服务 ..."));
    EXPECT_EQ(service.driven, 1) << "no service dialog";
}

}  // namespace testsupport
