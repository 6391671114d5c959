/*
 * Opens three windows by name in turn, each with the same file-filter parameter, while a callback
 * queued beforehand saves its picture and closes it.
 */
#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/w_getdirectory.h"
#include "runtime/sysobjects.h"
#include "runtime/ui/windows.h"
#include "support/sheetfixture.h"
#include "support/uidriver.h"

#include <QPixmap>
#include <gtest/gtest.h>

class ZzShot : public testsupport::SheetTest {};

TEST_F(ZzShot, Grab)
{
    gnv_app->of_set_userid(QStringLiteral("op01"));
    gnv_app->of_set_dwprivatesvr(true);
    for (const char* name : {"w_getdirectory", "w_exportprivate", "w_getopenfiles"}) {
        testsupport::UiDriver ui;
        // Queued ahead of openWithParm because the lookup by name succeeds only once that call has
        // opened the window.
        ui.soon([&] {
            rt::ui::Window* w = rt::ui::findOpenWindow(QString::fromLatin1(name));
            ASSERT_TRUE(w);
            // QPixmap::save creates no directories, so /tmp/shot must already exist.
            w->widget()->window()->grab().save(QStringLiteral("/tmp/shot/dirtree-%1.png").arg(QString::fromLatin1(name)));
            rt::ui::close(w);
        });
        rt::ui::openWithParm(QString::fromLatin1(name), rt::Value(QStringLiteral("文本文件 *.txt,所有文件 *.*")));
    }
}
