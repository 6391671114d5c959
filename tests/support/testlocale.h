// A run in the offices' locale (the *_zh entries of tests/CMakeLists.txt
// set TICKETRY_TEST_LOCALE beside LANG): the program's locale is the one
// asked for. Where the machine has not made that locale, every test skips,
// saying why: the C library would quietly run in the C locale instead, and
// the run pass without trying anything in the locale it names. A locale made
// but not in force (LANG not it, an LC_* variable overriding it) fails the
// run, naming the locale in force. Both test entries (support/main.cpp,
// support/guimain.cpp) add it once their application object has set the
// locale from the environment.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <locale.h>

namespace testsupport {

class TestLocale : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QByteArray wanted = qgetenv("TICKETRY_TEST_LOCALE");
        if (wanted.isEmpty())
            return;
        if (const locale_t made = ::newlocale(LC_ALL_MASK, wanted.constData(), locale_t(nullptr)))
            ::freelocale(made);
        else
            GTEST_SKIP() << "the locale " << wanted.constData()
                         << " is not made on this machine (scripts/install-deps.sh makes it), so these tests "
                            "cannot run in it";
        const char* running = std::setlocale(LC_MESSAGES, nullptr);
        if (!running || std::strcmp(running, wanted.constData()) != 0)
            GTEST_FAIL() << "these tests are to run in the locale " << wanted.constData() << " but run in "
                         << (running ? running : "none") << ": LANG is not " << wanted.constData()
                         << " or an LC_* variable of the environment overrides it";
    }
};

}  // namespace testsupport
