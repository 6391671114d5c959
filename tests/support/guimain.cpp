// Entry of the visual tests: GoogleTest under a QApplication on the
// offscreen platform, with real widgets and real key and mouse events, in
// the program's language (runtime/ui/language.h) as the programs start.
#include "runtime/ui/language.h"
#include "support/runtimefolder.h"
#include "support/testlocale.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::ui::useProgramLanguage();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::TestLocale);
    ::testing::AddGlobalTestEnvironment(new testsupport::ProgramRuntimeFolder);
    return RUN_ALL_TESTS();
}
