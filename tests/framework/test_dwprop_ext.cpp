// The property inspector's help key: F1 (a real key stroke) starts the help
// viewer on the installation folder's help file, the whole path one
// argument, and leaves the dialog open; other keys open nothing, and Enter
// still acts as Tab when the window asks for it (the inherited key handling
// runs first).
#include "dwprop_fixture.h"

#include "framework-ext/dialog_help.h"
#include "support/helpviewer.h"

#include <QTest>

using namespace dwproptest;

namespace {

void press(w_dwpropertites* d, Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    testsupport::keyClick(focus && d->widget()->isAncestorOf(focus) ? focus : d->widget(), key);
}

}  // namespace

TEST_F(DwPropTest, F1OpensTheInstalledHelpAndTheDialogStaysOpen)
{
    testsupport::HelpViewerStandIn viewer;
    ASSERT_TRUE(viewer.ok());
    // No help file: nothing opens, nothing is said.
    open([&](w_dwpropertites* d) { press(d, Qt::Key_F1); });
    QTest::qWait(300);
    EXPECT_FALSE(viewer.started());
    EXPECT_TRUE(messages().empty());

    ASSERT_TRUE(viewer.putHelpFile());
    open([&](w_dwpropertites* d) {
        press(d, Qt::Key_F2);
        QTest::qWait(300);
        EXPECT_FALSE(viewer.started());
        press(d, Qt::Key_F1);
        EXPECT_TRUE(viewer.waitForViewer());
        EXPECT_TRUE(rt::isValid(d)) << "the dialog stays open";
        EXPECT_TRUE(d->widget()->isVisible());

        // Enter as Tab still works: the inherited handling runs first.
        d->of_set_entertotab(true);
        QWidget* before = QApplication::focusWidget();
        ASSERT_TRUE(before);
        press(d, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }, 2000));
    });
    EXPECT_EQ(viewer.recorded(), viewer.helpFile() + u'\n');
    EXPECT_TRUE(viewer.installFolder().contains(u' '));
    EXPECT_EQ(dialog_help_file(), viewer.helpFile());
}
