// The help key where no system browser is installed: the program's own help
// window, through the whole program (the launcher's start-up), as a clerk
// meets it on the department sheet. Also run under a window manager
// (scripts/xvfb-wm.sh), where what is in front and what has the keys is the
// window system's word.
#include "support/endtoend.h"
#include "support/gridui.h"
#include "support/helpviewer.h"
#include "support/shown.h"
#include "support/wholebox.h"

#include "framework-ext/w_dwsvr.h"
#include "runtime/ui/misc.h"
#include "sharedkit/w_wh_bmb.h"

#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>

namespace {

using testsupport::isActive;
using testsupport::shown;

class DialogHelp : public testsupport::EndToEndTest {};

QTextBrowser* helpText()
{
    QWidget* help = rt::ui::helpBrowser();
    return help ? help->findChild<QTextBrowser*>() : nullptr;
}

// The help window shown and active, its text holding the keys.
bool helpInFront()
{
    QWidget* help = rt::ui::helpBrowser();
    return help && help->isVisible() && isActive(help) && QApplication::focusWidget() == helpText();
}

// The whole screen as the clerk sees it, saved in TICKETRY_SCREENSHOTS.
void screenShot(const QString& fileName)
{
    const QString folder = qEnvironmentVariable("TICKETRY_SCREENSHOTS");
    if (!folder.isEmpty() && testsupport::underWindowManager())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(fileName), "PNG");
}

// F1 in 数据窗服务 (服务 ... of the department grid) brings the help up in
// front of the dialog, active, and the keys the clerk types there reach it
// (they scroll the page) while the dialog stays open. Closed, the dialog
// leaves the help open; F1 in the sheet shows the sheet's page in it. 退出
// then ends the program, and the help with it: nothing keeps it running.
TEST_F(DialogHelp, F1InTheServiceDialogShowsTheHelpInFrontAndTheProgramEndsWithIt)
{
    testsupport::HelpViewerStandIn installed;
    ASSERT_TRUE(installed.ok());
    ASSERT_TRUE(installed.putShippedHelp());
    rt::ui::setHelpViewer(rt::ui::kBuiltinHelpViewer);   // no system browser

    QPointer<w_wh_bmb> sheet;
    startAsDefaultOperator([&](w_app_main* main) { testsupport::pressBarItem(main, QStringLiteral("部门资料维护")); });
    ui_.when([] { return testsupport::ready("w_wh_bmb"); },
             [&] {
                 sheet = qobject_cast<w_wh_bmb*>(shown("w_wh_bmb"));
                 testsupport::gridBlankMenu(ui_, sheet->dw_1, QStringLiteral("服务 ..."));
             });
    bool f1 = false;
    ui_.when([] { return testsupport::ready("w_dwsvr"); },
             [&] {
                 f1 = true;
                 testsupport::keyClick(Qt::Key_F1);
             });
    bool inFront = false, scrolled = false, dialogOpen = false;
    ui_.when([&] { return f1 && helpInFront(); },
             [&] {
                 inFront = true;
                 auto* dialog = qobject_cast<w_dwsvr*>(shown("w_dwsvr"));
                 QWidget* help = rt::ui::helpBrowser();
                 QScrollBar* bar = helpText()->verticalScrollBar();
                 screenShot(QStringLiteral("dialog-help-in-front.png"));
                 // Keys as the window system delivers them to the active
                 // window: a window the dialog's modality blocks drops them.
                 testsupport::keyClick(help, Qt::Key_Home);
                 const bool top = QTest::qWaitFor([bar] { return bar->value() == 0; }, 5000);
                 testsupport::keyClick(help, Qt::Key_PageDown);
                 scrolled = top && bar->maximum() > 0 && QTest::qWaitFor([bar] { return bar->value() > 0; }, 5000);
                 dialogOpen = dialog && dialog->widget()->isVisible();
                 rt::ui::close(dialog);   // as its title bar does
             });
    bool keptAfterDialog = false, sheetHelp = false;
    ui_.when([&] { return inFront && !shown("w_dwsvr") && sheet; },
             [&] {
                 keptAfterDialog = rt::ui::helpBrowser() && rt::ui::helpBrowser()->isVisible();
                 ASSERT_TRUE(testsupport::makeActive(sheet->dw_1->widget()));
                 sheet->dw_1->setFocus();
                 QApplication::processEvents();
                 testsupport::keyClick(Qt::Key_F1);
                 sheetHelp = true;
             });
    QString sheetPage;
    ui_.when([&] { return sheetHelp && helpInFront() && helpText()->source().fileName() == "orvexhelp.html"; },
             [&] {
                 sheetPage = helpText()->source().fragment();
                 screenShot(QStringLiteral("sheet-help.png"));
                 chooseFromMenu(qobject_cast<w_app_main*>(shown("w_app_main")), QStringLiteral("系统[&S]"),
                                QStringLiteral("退出"));
             });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(inFront) << "the help did not come up in front of the dialog";
    EXPECT_TRUE(scrolled) << "the help took no key while the dialog was open";
    EXPECT_TRUE(dialogOpen);
    EXPECT_TRUE(keptAfterDialog);
    EXPECT_EQ(sheetPage.toStdString(), "w_wh_bmb");
    EXPECT_FALSE(rt::ui::helpBrowser()) << "the help outlived the program";
    for (const QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->isWindow() && w->windowType() != Qt::Popup) << w->metaObject()->className();
}

}  // namespace
