// The one-grid sheets' own part: the grid fills the work area with a margin
// of 20 units as the sheet is resized, and the read-only twin refuses edits.
#include "support/businessfixture.h"
#include "support/layoutcheck.h"

#include "sharedkit/w_wh_grid_1dw.h"

namespace {

class Grid1dw : public testsupport::BusinessTest {};

TEST_F(Grid1dw, TheGridFillsTheWorkAreaLessItsMarginsAtEverySize)
{
    for (const char* cls : {"w_wh_grid_1dw", "w_ask_grid_1dw"}) {
        auto* w = qobject_cast<w_grid_1dw_base*>(openSheet(QString::fromLatin1(cls)));
        ASSERT_TRUE(w && w->dw_1) << cls;
        for (const QSize size : {QSize(2800, 1800), QSize(1500, 900)}) {
            w->setSize(size.width(), size.height());
            testsupport::settle();
            EXPECT_EQ(w->dw_1->x(), 20) << cls;
            EXPECT_EQ(w->dw_1->y(), 20) << cls;
            EXPECT_EQ(w->dw_1->width(), w->workSpaceWidth() - 40) << cls;
            EXPECT_EQ(w->dw_1->height(), w->workSpaceHeight() - 40) << cls;
            EXPECT_EQ(testsupport::layoutFaults(w), QStringList()) << cls;
        }
    }
}

TEST_F(Grid1dw, OnlyTheMaintenanceGridAllowsEdits)
{
    auto* edit = openSheet<w_wh_grid_1dw>();
    auto* ask = openSheet<w_ask_grid_1dw>();
    ASSERT_TRUE(edit && ask);
    EXPECT_TRUE(edit->dw_1->of_is_allowinsert() && edit->dw_1->of_is_allowupdate() && edit->dw_1->of_is_allowdelete());
    EXPECT_TRUE(edit->dw_1->of_is_insertscrollto());
    EXPECT_FALSE(ask->dw_1->of_is_allowinsert() || ask->dw_1->of_is_allowupdate() || ask->dw_1->of_is_allowdelete());
}

}  // namespace
