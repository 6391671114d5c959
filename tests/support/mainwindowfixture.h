// The main window opened for an operator on the shell fixture, with the
// navigation bar's items read back in the order they were added.
#pragma once

#include "support/shellfixture.h"

#include "framework-ext/n_cst_appmanager.h"
#include "framework-ext/n_ds.h"
#include "framework-ext/u_dw_outlookbar.h"
#include "framework-ext/w_main.h"
#include "framework/app/qarn_globals.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/windows.h"
#include "shell/m_mdi_main.h"
#include "shell/w_app_main.h"
#include "support/runtimefolder.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <memory>
#include <ostream>

namespace testsupport {

// A navigation item as the bar holds it.
struct NavItem {
    QString group, caption, picture, wname;
    int opentype = 0;
    bool operator==(const NavItem&) const = default;
};
inline void PrintTo(const NavItem& i, std::ostream* os)
{
    const QStringList parts{i.group, i.caption, i.picture, i.wname, QString::number(i.opentype)};
    *os << parts.join(u'|').toStdString();
}

class MainWindowTest : public ShellTest {
protected:
    void setUpFixture() override
    {
        ShellTest::setUpFixture();
        // The office's settings file (database.ini) in a folder of the test's own.
        ASSERT_TRUE(madeFolder(config_));
        configEnv_ = std::make_unique<ScopedEnv>("TICKETRY_CONFIG_DIR", config_.path());
    }
    void TearDown() override
    {
        leaveUnsaved();
        if (rt::isValid(main))
            rt::ui::close(main);
        rt::ui::setIdle(0, {});
        ShellTest::TearDown();
    }

    // Opens the main window for the operator number (null: none stored).
    w_app_main* openMain(const QString& userid)
    {
        gnv_app->of_set_userid(userid);
        main = qobject_cast<w_app_main*>(rt::ui::open(QStringLiteral("w_app_main")));
        EXPECT_TRUE(main);
        settle();
        return main;
    }

    // The bar's items in the order they were added.
    std::vector<NavItem> navItems() const
    {
        n_ds* store = main->dw_outlook->ids_data;
        std::vector<std::pair<long, NavItem>> rows;
        for (long r = 1; r <= store->rowCount(); ++r)
            rows.push_back({long(store->getItemNumber(r, QStringLiteral("iconid"))),
                            {store->getItemString(r, QStringLiteral("groupname")),
                             store->getItemString(r, QStringLiteral("icontext")),
                             store->getItemString(r, QStringLiteral("bitmapname")),
                             store->getItemString(r, QStringLiteral("wname")),
                             int(store->getItemNumber(r, QStringLiteral("opentype")))}});
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<NavItem> items;
        for (auto& r : rows)
            items.push_back(r.second);
        return items;
    }

    // The main window's open sheet of the class (or a descendant), or null.
    template <class T> T* sheet() const
    {
        for (rt::ui::Window* s : main->sheets())
            if (auto* w = qobject_cast<T*>(s))
                return w;
        return nullptr;
    }

    rt::ui::Menu* menu() const { return qobject_cast<rt::ui::Menu*>(main->menu()); }
    rt::ui::MenuItem* menuItem(const QString& path) const { return menu()->findItem(path); }
    // The business paths whose items are enabled.
    QStringList enabledPaths() const
    {
        QStringList on;
        for (const QString& path : m_mdi_main::businessPaths())
            if (menuItem(path)->isEnabled())
                on << path;
        return on;
    }

    // A catalogue row of application id 1, committed.
    void addFunction(int xh, const QString& group, const QString& wname, const QString& title,
                     const rt::Value& bname, int opentype, const QString& mname)
    {
        exec(QStringLiteral("INSERT INTO qxb (yyid, xh, g_name, w_name, w_title, b_name, open_type, parameter, "
                            "if_exec, m_name) VALUES (1, ?, ?, ?, ?, ?, ?, '', 'Y', ?)"),
             {xh, group, wname, title, bname, opentype, mname});
        ASSERT_COMMITS(tr());
    }

    QPointer<w_app_main> main;
    QTemporaryDir config_;
    std::unique_ptr<ScopedEnv> configEnv_;
};

}  // namespace testsupport
