// The installed catalogue of functions: one row per business item of the
// main menu, in menu order, each naming its menu path, its sheet class and a
// picture the shell ships; then the navigation items without a menu item.
#include "support/shellfixture.h"

#include "runtime/ui/appearance.h"

#include <gtest/gtest.h>

namespace {

class Catalogue : public testsupport::ShellTest {};

TEST_F(Catalogue, OneRowPerBusinessItemInMenuOrderWithAShippedPicture)
{
    rt::Cursor c = tr().declareCursor(
        QStringLiteral("SELECT xh, g_name, w_name, w_title, b_name, open_type, m_name FROM qxb WHERE yyid = 1 ORDER BY xh"));
    ASSERT_EQ(c.open(), 0);
    std::vector<rt::Value> row;
    int n = 0;
    QStringList menus;
    while (c.fetch(row) == 0) {
        ++n;
        EXPECT_EQ(row[0].toLong(), n);
        EXPECT_EQ(row[5].toLong(), 1);
        const QString path = row[6].toString();
        const QString menu = path.section(QLatin1Char('.'), 0, 0);
        if (menus.isEmpty() || menus.last() != menu)
            menus << menu;
        const QString file = row[4].toString().section(QLatin1Char('\\'), -1);
        EXPECT_FALSE(rt::ui::picture(QStringLiteral(":/pictures/shell/") + file, 32).isNull()) << qPrintable(file);
    }
    c.close();
    EXPECT_EQ(n, 37);
    EXPECT_EQ(menus, (QStringList{"m_customer", "m_ticket", "m_run", "m_money", "m_query", "m_base", ""}));
    // The serial capture window: a navigation item of the sale group only.
    std::vector<rt::Value> capture;
    ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT g_name, w_name, w_title, m_name FROM qxb WHERE xh = 37"),
                                       {}, capture));
    EXPECT_EQ(capture[0].toString(), QStringLiteral("运行管理"));
    EXPECT_EQ(capture[1].toString(), QStringLiteral("w_mscomm"));
    EXPECT_EQ(capture[2].toString(), QStringLiteral("终端串口取数"));
    EXPECT_TRUE(capture[3].isNull());
}

}  // namespace
