// The navigation bar's items and groups.
#include "framework-ext/n_ds.h"
#include "framework-ext/u_dw_outlookbar.h"

#include <gtest/gtest.h>

using rt::Value;

TEST(OutlookBarItems, GroupsAndItemsAreNumberedAndPainted)
{
    auto* bar = rt::create<u_dw_outlookbar>();
    EXPECT_EQ(bar->of_additem(Value("A"), Value("a1"), Value("a.bmp"), Value("w_a1")), 1);
    EXPECT_EQ(bar->of_additem(Value("B"), Value("b1"), Value("b.bmp"), Value("w_b1")), 1);
    EXPECT_EQ(bar->of_additem(Value("A"), Value("a2"), Value("a.bmp"), Value("w_a2")), 1);
    EXPECT_EQ(bar->of_paint(), 1);
    EXPECT_EQ(bar->rowCount(), 2);
    EXPECT_EQ(bar->getItemString(1, QStringLiteral("icontext")), QStringLiteral("a1"));
    EXPECT_EQ(bar->getItemString(2, QStringLiteral("icontext")), QStringLiteral("a2"));
    EXPECT_EQ(bar->describe(QStringLiteral("group_1.text group_2.text group_2.band")), QStringLiteral("A\nB\nfooter"));
    EXPECT_EQ(bar->ids_data->getItem(3, QStringLiteral("group_id")).toLong(), 2);
    rt::destroy(bar);
}
