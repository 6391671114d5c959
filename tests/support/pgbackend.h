// A PostgreSQL connection's server process, for tests of a server that stops
// answering or ends a session: its pid, a stop (SIGSTOP) undone at the end of
// a scope whatever happens, and an end from a second connection that returns
// once the process is gone.
//
//     {
//         testsupport::StoppedBackend stopped(testsupport::backendPid(tr));
//         ASSERT_TRUE(stopped.isStopped());
//         EXPECT_EQ(tr.execute(...), -1);
//     }   // resumed here
#pragma once

#include "dbanswer.h"

#include "runtime/transaction.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// The server process of `tr`'s connection; 0 when it cannot be asked.
inline qint64 backendPid(rt::Transaction& tr)
{
    std::vector<rt::Value> row;
    return tr.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, row) == 0 ? row[0].toLong() : 0;
}

class StoppedBackend {
public:
    // Stopping needs the right to signal the server (root or its user).
    explicit StoppedBackend(qint64 pid) : pid_(pid) { stopped_ = pid_ > 0 && ::kill(pid_t(pid_), SIGSTOP) == 0; }
    ~StoppedBackend() { resume(); }
    StoppedBackend(const StoppedBackend&) = delete;
    StoppedBackend& operator=(const StoppedBackend&) = delete;

    bool isStopped() const { return stopped_; }
    void resume()
    {
        if (stopped_)
            ::kill(pid_t(pid_), SIGCONT);
        stopped_ = false;
    }

private:
    qint64 pid_ = 0;
    bool stopped_ = false;
};

// Ends the server process `pid` from the connection `other` and waits until
// the process is gone (its connection closed), so its end has reached the
// client. Without the right to signal it, until the server no longer lists
// it.
inline void terminateBackend(rt::Transaction& other, qint64 pid)
{
    other.setAutoCommit(true);
    std::vector<rt::Value> row;
    ASSERT_DB_OK(other,
                 other.selectInto(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS INTEGER))"), {pid}, row));
    for (;;) {
        if (::kill(pid_t(pid), 0) != 0) {
            if (errno == ESRCH)
                return;
            ASSERT_DB_OK(other, other.selectInto(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"),
                                                 {pid}, row));
            if (row[0].toLong() == 0)
                return;
        }
        ::sched_yield();
    }
}

}  // namespace testsupport
