// The root of the test programs' fixtures: testsupport::Fixture.
//
// Its SetUp() is final: it runs setUpFixture(), the fixture's own set-up,
// and stops the whole set-up at its first fatal failure or skip, at any
// depth (a base fixture's set-up, a helper it calls, a helper's helper): no
// statement of the set-up after it runs, nor the test's body. So a fixture
// never goes on with a folder, a database or a window its base did not
// make, and no fixture writes "return when the base failed" by hand.
//
// A fixture on one of the support bases (DbTest, SheetTest, ShellTest,
// MainWindowTest, BusinessTest, EndToEndTest, TempFolderTest,
// TempRegistryTest) or on Fixture itself sets itself up in
//
//     void setUpFixture() override
//     {
//         Base::setUpFixture();   // its base's set-up first, always
//         ... its own, with ASSERT_* / GTEST_SKIP() as anywhere ...
//     }
//
// and never overrides SetUp() (it is final: that does not compile).
// TearDown() stays as it was: it runs after any set-up, a stopped one too,
// so it touches only what was made.
//
// The stop is an exception (an rt::Unwinding, which the runtime lets
// through its own catches) thrown after GoogleTest has recorded the failure
// or the skip: only on the thread that runs the set-up and outside any
// event loop it runs (a modal dialog's), where an exception must not pass
// through Qt. A failure on another thread, or inside such a loop, is
// recorded as always, and the set-up goes on.
#pragma once

#include "qtprint.h"

#include "runtime/application.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace testsupport {

namespace detail {

// Thrown to end a set-up at its first fatal failure or skip.
struct SetUpStopped : rt::Unwinding {};

class SetUpStop : public ::testing::EmptyTestEventListener {
public:
    static SetUpStop& instance()
    {
        // Appended once, after the printer: the failure is printed first.
        static SetUpStop* const stop = [] {
            auto* s = new SetUpStop;
            ::testing::UnitTest::GetInstance()->listeners().Append(s);
            return s;
        }();
        return *stop;
    }

    // While one lives, a fatal failure or skip on this thread, outside an
    // event loop, ends the set-up.
    class During {
    public:
        During() : stop_(instance()), was_(stop_.active_), thread_(stop_.thread_)
        {
            stop_.active_ = true;
            stop_.thread_ = std::this_thread::get_id();
        }
        ~During()
        {
            stop_.active_ = was_;
            stop_.thread_ = thread_;
        }
        During(const During&) = delete;
        During& operator=(const During&) = delete;

    private:
        SetUpStop& stop_;
        bool was_;
        std::thread::id thread_;
    };

    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (active_ && (result.fatally_failed() || result.skipped()) && std::this_thread::get_id() == thread_
            && QThread::currentThread()->loopLevel() == 0)
            throw SetUpStopped();
    }

private:
    bool active_ = false;
    std::thread::id thread_;
};

}  // namespace detail

class Fixture : public ::testing::Test {
protected:
    void SetUp() final
    {
        const detail::SetUpStop::During during;
        try {
            setUpFixture();
        } catch (const detail::SetUpStopped&) {
            // Recorded and printed already; the body does not run.
        }
    }

    // The fixture's set-up: its base's first (see above).
    virtual void setUpFixture() {}
};

}  // namespace testsupport
