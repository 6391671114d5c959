// A halt (rt::halt) that a test did not expect ends the test program at
// once, naming the test: a halt never returns, and nothing may carry it back
// to the test, since between the two there may be Qt's frames and C's (an
// event loop, a slot Qt calls, the splash's processEvents called back from
// inside a database statement). A run that may halt runs in a copy of the
// test program (support/endtoend.h: runCopyToHalt).
//
// endAtUnexpectedHalt(code, said) prints, on the standard error, the line
//
//     <Suite>.<Test>: the program ended at rt::halt with status <code>, ...
//
// with what the program said (its line breaks written as \r and \n), then
// ends this test program with status 1: that line is the last it prints,
// its later tests do not run and no summary follows. A program that ran a
// test program in a copy reads the test back from the copy's output with
// testEndedAtHalt (support/withoutadisk.cpp goes on with the tests the copy
// had not started in a new copy).
#pragma once

#include <QRegularExpression>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testsupport {

[[noreturn]] inline void endAtUnexpectedHalt(int code, const QString& said)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString saidOnOneLine =
        QString(said).replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n"));
    std::fflush(stdout);  // the test's own lines first
    std::fprintf(stderr,
                 "\n%s.%s: the program ended at rt::halt with status %d, which ends this test program (a run that "
                 "may halt runs in a copy: runCopyToHalt); it said: %s\n",
                 test ? test->test_suite_name() : "?", test ? test->name() : "?", code, qUtf8Printable(saidOnOneLine));
    std::fflush(nullptr);
    std::_Exit(1);
}

// The test ("Suite.Test") whose unexpected halt ended the test program
// that wrote `output` (its last line); empty when none did. Such a line
// quoted earlier (a copy's output in a test's failure) does not count.
inline QString testEndedAtHalt(const QString& output)
{
    static const QRegularExpression ended(QStringLiteral("(?:^|\\n)(\\S+\\.\\S+): the program ended at rt::halt with "
                                                         "status -?\\d+, which ends this test program[^\\n]*\\s*\\z"));
    return ended.match(output).captured(1);
}

}  // namespace testsupport
