// Environment for the length of a test: ScopedEnv sets one variable and puts
// the old value (or its absence) back after; RuntimeFolder points
// XDG_RUNTIME_DIR, where the mutex lock files live, at a private folder (a
// test fails naming why when it cannot be made).
#pragma once

#include "tempfolder.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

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
