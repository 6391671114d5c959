// A test fixture with a fresh temporary folder and small file helpers.
#pragma once

#include "runtime/files.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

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
