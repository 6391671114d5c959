// The print preview page of the service dialog on real widgets: each control
// changes the sample at once, and 确定 carries the sample's zoom, scale,
// orientation, preview and print settings to the served DataWindow.
#include "dwsvr_fixture.h"
#include "support/uidriver.h"

#include <QTest>

namespace {

using testsupport::click;

}  // namespace

class DwSvrPreview : public dwsvrtest::DwSvrTest {};

TEST_F(DwSvrPreview, ControlsChangeTheSampleAndOkAppliesItToTheDataWindow)
{
    dw->of_set_printpreviewsvr(true);
    ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.Print.Preview.Zoom=75 DataWindow.zoom=100"
                                        " DataWindow.Print.Orientation=0 DataWindow.Print.Copies=1")),
              QString());
    open([&](w_dwsvr* dlg) {
        u_tab_dwsvr* t = dlg->tab_dwsvr;
        rt::ui::DataWindow* sample = t->dw_printpreview;
        const auto s = [sample](const char* p) { return sample->describe(QString::fromLatin1(p)); };
        const auto served = [this](const char* p) { return dw->describe(QString::fromLatin1(p)); };
        t->selectTab(int(t->pages().indexOf(t->tabpage_printpreview)) + 1);
        QApplication::processEvents();

        // As it opens: 75 is no fixed value, 100 is; orientation 0 is 缺省.
        EXPECT_TRUE(t->rb_1_user->isChecked());
        EXPECT_TRUE(t->em_zoom->isEnabled());
        EXPECT_EQ(t->em_zoom->text(), QStringLiteral("75"));
        EXPECT_TRUE(t->rb_2_100->isChecked());
        EXPECT_FALSE(t->em_scale->isEnabled());
        EXPECT_TRUE(t->rb_orientation_3->isChecked());

        // A fixed zoom disables the mask and shows its value; 自定义 applies
        // the mask's text again and takes the focus there.
        click(t->rb_1_50);
        EXPECT_FALSE(t->em_zoom->isEnabled());
        EXPECT_EQ(t->em_zoom->text(), QStringLiteral("50"));
        EXPECT_EQ(s("DataWindow.Print.Preview.Zoom"), QStringLiteral("50"));
        click(t->rb_1_user);
        EXPECT_TRUE(t->em_zoom->isEnabled());
        EXPECT_TRUE(t->em_zoom->widget()->hasFocus());
        EXPECT_EQ(s("DataWindow.Print.Preview.Zoom"), QStringLiteral("50"));

        // A typed scale applies as the field is left; the DataWindow keeps its own.
        click(t->rb_2_user);
        testsupport::keyClick(t->em_scale->widget(), Qt::Key_A, Qt::ControlModifier);
        testsupport::keyClick(t->em_scale->widget(), Qt::Key_Delete);
        testsupport::keyClicks(t->em_scale->widget(), QStringLiteral("150"));
        testsupport::keyClick(t->em_scale->widget(), Qt::Key_Tab);
        EXPECT_EQ(s("DataWindow.zoom"), QStringLiteral("150"));
        EXPECT_EQ(served("DataWindow.zoom"), QStringLiteral("100"));

        click(t->rb_orientation_1);
        EXPECT_EQ(s("DataWindow.Print.Orientation"), QStringLiteral("1"));
        click(t->cbx_preview);
        click(t->cbx_ruler);
        EXPECT_EQ(s("DataWindow.Print.Preview"), QStringLiteral("yes"));
        EXPECT_EQ(s("DataWindow.Print.Preview.Rulers"), QStringLiteral("yes"));
        EXPECT_EQ(served("DataWindow.Print.Preview"), QStringLiteral("no"));

        // 确定: the sample's settings, also over what the print page set meanwhile.
        ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.Print.Copies=5")), QString());
        click(t->cb_printpreview_ok);
        EXPECT_EQ(served("DataWindow.zoom"), QStringLiteral("150"));
        EXPECT_EQ(served("DataWindow.Print.Preview.Zoom"), QStringLiteral("50"));
        EXPECT_EQ(served("DataWindow.Print.Orientation"), QStringLiteral("1"));
        EXPECT_EQ(served("DataWindow.Print.Preview"), QStringLiteral("yes"));
        EXPECT_EQ(served("DataWindow.Print.Preview.Rulers"), QStringLiteral("yes"));
        EXPECT_EQ(served("DataWindow.Print.Copies"), QStringLiteral("1"));
        EXPECT_EQ(s("DataWindow.ReadOnly"), QStringLiteral("yes"));   // the sample stays a sample

        // Unticked and applied again: out of the preview.
        click(t->cbx_preview);
        click(t->cb_printpreview_ok);
        EXPECT_EQ(served("DataWindow.Print.Preview"), QStringLiteral("no"));
    });
}

TEST_F(DwSvrPreview, OrientationButtonsSendTheirValueAsIs)
{
    dw->of_set_printpreviewsvr(true);
    ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.Print.Orientation=2")), QString());
    open([&](w_dwsvr* dlg) {
        u_tab_dwsvr* t = dlg->tab_dwsvr;
        t->selectTab(int(t->pages().indexOf(t->tabpage_printpreview)) + 1);
        QApplication::processEvents();
        EXPECT_TRUE(t->rb_orientation_2->isChecked());
        click(t->rb_orientation_3);
        EXPECT_EQ(t->dw_printpreview->describe(QStringLiteral("DataWindow.Print.Orientation")), QStringLiteral("3"));
        click(t->cb_printpreview_ok);
        EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Print.Orientation")), QStringLiteral("3"));
    });
}
