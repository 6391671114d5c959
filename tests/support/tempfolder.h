// A test fixture with a fresh temporary folder and small file helpers.
// testsupport::madeFolder(dir): whether a QTemporaryDir was made, a failure
// naming where and why when it was not (a full disk, a TMPDIR that is no
// folder), so that a fixture's ASSERT_TRUE says what went wrong.
#pragma once

#include "fixture.h"

#include "runtime/files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

inline ::testing::AssertionResult madeFolder(const QTemporaryDir& dir)
{
    if (dir.isValid())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cannot make a temporary folder in \"" << QDir::tempPath().toStdString()
                                         << "\": " << dir.errorString().toStdString();
}

}  // namespace testsupport

// Writes `bytes` as the whole file (the test fails when it cannot).
inline void putFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The whole file, or "<missing>" when it cannot be read.
inline QByteArray getFile(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class TempFolderTest : public testsupport::Fixture {
protected:
    void setUpFixture() override { ASSERT_TRUE(testsupport::madeFolder(dir_)); }

    QString path(const QString& name) const { return dir_.path() + u'/' + name; }

    static void put(const QString& file, const QByteArray& bytes) { putFile(file, bytes); }
    static QByteArray get(const QString& file) { return getFile(file); }

    QTemporaryDir dir_;
};

// A file of exactly `size` bytes of `c`, read-only as a log leaves it
// between two entries.
inline void writeReadOnlyFile(const QString& file, qint64 size, char c)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(size, c));
    f.close();
    ASSERT_TRUE(rt::setReadOnly(file, true));
}
