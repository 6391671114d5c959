// Test entry: GoogleTest under a Qt application object, so that queued
// events and timers can run inside tests.
#include "support/runtimefolder.h"
#include "support/testlocale.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::TestLocale);
    ::testing::AddGlobalTestEnvironment(new testsupport::ProgramRuntimeFolder);
    return RUN_ALL_TESTS();
}
