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
#include <string>

namespace testsupport {

inline ::testing::AssertionResult madeFolder(const QTemporaryDir& dir)
{
    if (dir.isValid())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cannot make a temporary folder in \"" << QDir::tempPath().toStdString()
                                         << "\": " << dir.errorString().toStdString();
}

}  // namespace testsupport

// Why a file the test writes could not be written: its name and the file
// system's sentence ("No space left on device").
inline std::string cannotWrite(const QFile& f)
{
    return "cannot write " + f.fileName().toStdString() + ": " + f.errorString().toStdString();
}

// A write through the runtime that the test expects done (an answer of 1 or
// true), whose failure names the file and the cause (the rt::WriteResult it
// filled in, "无法写入文件 <file>，磁盘已满"), not only the answer:
//
//     rt::WriteResult written;
//     ASSERT_WRITTEN(written, rt::registrySet(key, name, value, &written));
namespace testsupport {
template <class Answer> testing::AssertionResult writtenAsAsked(const char* callText, const char*, Answer answer,
                                                                const rt::WriteResult& written)
{
    if (static_cast<long>(answer) == 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << callText << " answered " << static_cast<long>(answer) << ", not 1: "
                                         << (written ? std::string("no write failed") : written.text().toStdString());
}
// The same for a writer that returns its rt::WriteResult:
//     ASSERT_TRUE(testsupport::written(rt::writePrivateFile(file, bytes)));
inline testing::AssertionResult written(const rt::WriteResult& result)
{
    if (result)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.text().toStdString();
}
}  // namespace testsupport
#define EXPECT_WRITTEN(written, call) EXPECT_PRED_FORMAT2(::testsupport::writtenAsAsked, call, written)
#define ASSERT_WRITTEN(written, call) ASSERT_PRED_FORMAT2(::testsupport::writtenAsAsked, call, written)

// Writes `bytes` as the whole file (the test fails when it cannot, saying why).
inline void putFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << cannotWrite(f);
    ASSERT_TRUE(f.write(bytes) == bytes.size() && f.flush()) << cannotWrite(f);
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
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << cannotWrite(f);
    ASSERT_TRUE(f.write(QByteArray(size, c)) == size && f.flush()) << cannotWrite(f);
    f.close();
    ASSERT_TRUE(rt::setReadOnly(file, true));
}
