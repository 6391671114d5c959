// Environment for the length of a test: ScopedEnv sets one variable and puts
// the old value (or its absence) back after; RuntimeFolder points
// XDG_RUNTIME_DIR, where the mutex lock files live, at a private folder (a
// test fails naming why when it cannot be made). ProgramRuntimeFolder, a
// global environment of every test program, does so for the whole run,
// whatever XDG_RUNTIME_DIR the machine gives, and points the configuration
// folder (TICKETRY_CONFIG_DIR), where the fixed place for locks is, and the
// system's temporary folder of the locks (TICKETRY_SYSTEM_TEMP_DIR, for
// /tmp) at private folders as well (a copy that a test starts, told by
// TICKETRY_TEST_RUNTIME_FOLDER, keeps the environment its parent gave it):
// no lock file of a test lands in the user's runtime folder, the user's
// configuration folder or the machine's /tmp, and two test programs that run at once never meet
// in a lock.
#pragma once

#include "tempfolder.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <memory>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv() { had_ ? (void)qputenv(name_, old_) : (void)qunsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

class RuntimeFolder {
public:
    RuntimeFolder() : old_(qgetenv("XDG_RUNTIME_DIR")), had_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        // Not made: the test fails naming why, and the lock files find no
        // folder rather than the machine's own.
        const ::testing::AssertionResult made = testsupport::madeFolder(dir_);
        if (!made)
            ADD_FAILURE() << made.message();
        qputenv("XDG_RUNTIME_DIR",
                (made ? dir_.path() : QDir::tempPath() + QStringLiteral("/no-runtime-folder")).toUtf8());
    }
    ~RuntimeFolder()
    {
        if (had_)
            qputenv("XDG_RUNTIME_DIR", old_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool had_;
};

namespace testsupport {

class ProgramRuntimeFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("TICKETRY_TEST_RUNTIME_FOLDER"))
            return;
        folder_ = std::make_unique<RuntimeFolder>();
        marker_ = std::make_unique<ScopedEnv>("TICKETRY_TEST_RUNTIME_FOLDER", folder_->path());
        configEnv_ = privateFolder("TICKETRY_CONFIG_DIR", config_, QStringLiteral("/no-config-folder"));
        tempEnv_ = privateFolder("TICKETRY_SYSTEM_TEMP_DIR", temp_, QStringLiteral("/no-temp-folder"));
    }
    void TearDown() override
    {
        tempEnv_.reset();
        temp_.reset();
        configEnv_.reset();
        config_.reset();
        marker_.reset();
        folder_.reset();
    }

private:
    // `variable` pointed at a new private folder (`missing` in the
    // temporary folder when none can be made: the test fails naming why).
    static std::unique_ptr<ScopedEnv> privateFolder(const char* variable, std::unique_ptr<QTemporaryDir>& folder,
                                                    const QString& missing)
    {
        folder = std::make_unique<QTemporaryDir>();
        const ::testing::AssertionResult made = testsupport::madeFolder(*folder);
        if (!made)
            ADD_FAILURE() << made.message();
        return std::make_unique<ScopedEnv>(variable, made ? folder->path() : QDir::tempPath() + missing);
    }

    std::unique_ptr<RuntimeFolder> folder_;
    std::unique_ptr<ScopedEnv> marker_;
    std::unique_ptr<QTemporaryDir> config_, temp_;
    std::unique_ptr<ScopedEnv> configEnv_, tempEnv_;
};

}  // namespace testsupport
