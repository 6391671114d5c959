// A fixture of tests that read and write the registry: while a test runs,
// the registry is the file "registry.ini" (file_) in a fresh temporary folder
// (dir_, free for the test's other files), and the platform's message boxes
// are recorded as "title|text" in boxes_ and answered 1. Base is the fixture
// it extends (Fixture, SheetTest ...): its set-up runs first and its
// TearDown last.
//
//     class Settings : public testsupport::TempRegistryTest<testsupport::Fixture> {};
#pragma once

#include "tempfolder.h"

#include "runtime/registry.h"
#include "runtime/ui/messagebox.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

template <class Base> class TempRegistryTest : public Base {
protected:
    void setUpFixture() override
    {
        Base::setUpFixture();
        ASSERT_TRUE(madeFolder(dir_));
        file_ = dir_.filePath(QStringLiteral("registry.ini"));
        rt::setRegistryFile(file_);
        rt::ui::setMessageBoxHook([this](const rt::ui::MessageBoxRequest& r) {
            boxes_ << r.title + QLatin1Char('|') + r.text;
            return 1;
        });
    }
    void TearDown() override
    {
        rt::ui::setMessageBoxHook({});
        rt::setRegistryFile(QString());
        Base::TearDown();
    }

    QTemporaryDir dir_;
    QString file_;
    QStringList boxes_;
};

}  // namespace testsupport
