// Entry of the visual tests: GoogleTest under a QApplication on the
// offscreen platform, with real widgets and real key and mouse events, in
// the program's language (runtime/ui/language.h) as the programs start.
// The offscreen screen is an office's (support/offscreen.json: 1366 x
// 768), so a maximised window is as large as a clerk's and the test's
// mouse reaches what the clerk's reaches.
#include "runtime/ui/language.h"
#include "support/runtimefolder.h"
#include "support/testlocale.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TICKETRY_OFFSCREEN_SCREEN);
    QApplication app(argc, argv);
    rt::ui::useProgramLanguage();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::TestLocale);
    ::testing::AddGlobalTestEnvironment(new testsupport::ProgramRuntimeFolder);
    return RUN_ALL_TESTS();
}
