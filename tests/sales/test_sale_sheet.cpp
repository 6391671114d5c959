// The sale entry sheet as a whole: what a freshly opened sheet shows and how
// other parts of the program reach it.
#include "sales_fixture.h"

#include <gtest/gtest.h>

namespace {

using SaleSheet = salestest::SaleSheetTest;

TEST_F(SaleSheet, OpensAsAnEmptyNewSale)
{
    EXPECT_EQ(w->text(), QStringLiteral("机票维护"));
    EXPECT_EQ(w_tkt_input::running(), w.data());
    EXPECT_FALSE(w->cb_pass_check->isVisible());
    EXPECT_TRUE(w->cb_co_no_fill->isVisible());
    EXPECT_FALSE(w->cb_co_no_fill->isEnabled());
    EXPECT_FALSE(w->st_pass->isEnabled());
    EXPECT_EQ(w->dw_pass->rowCount(), 0);
    EXPECT_EQ(w->dw_seg->rowCount(), 0);
    EXPECT_FALSE(w->ib_bro_save);
    EXPECT_EQ(w->il_tkt_id_old, 0);
    ASSERT_TRUE(w->tab_face);
    EXPECT_EQ(w->tab_face->uf_get_index(), 1);
    const QStringList pages{"国内机打本票", "国内BSP票", "国际机打本票", "国际BSP票", "国际手开本票"};
    const std::vector<rt::ui::TabPage*> shown{w->tab_face->tabpage_1, w->tab_face->tabpage_2, w->tab_face->tabpage_3,
                                              w->tab_face->tabpage_4, w->tab_face->tabpage_5};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(shown[i]) << i;
        EXPECT_EQ(shown[i]->text(), pages[i]);
    }
}

}  // namespace
