// A TCP proxy between libpq and the test PostgreSQL server, for tests of a
// connection that drops, a server that goes down and comes back, and a
// COMMIT whose answer is lost. It listens on a free port of 127.0.0.1 and
// passes every connection through to the server of TICKETRY_PG_HOST / PORT
// (refusing encryption, so it reads the client's messages in the clear). A
// test points its transaction at serverName().
//
// onNextCommit(what, thenDown): the next COMMIT any client sends is
//   - Pass:       passed on as every other message;
//   - AnswerLost: passed on; the server's answer is awaited and dropped, and
//                 the connection cut: the server has committed, the client
//                 never hears of it;
//   - NeverSent:  dropped, and the connection cut: the server rolls back;
//   - AnswerHeld: passed on; the answer is held back and the connection
//                 left open (a server that stalls after committing) until the
//                 client gives up;
//   with thenDown the proxy goes down (below) as the connection is cut.
// setDown(true): every connection is cut and new ones are closed at once (a
// server that has gone); setDown(false): connections are passed again.
// Each call returns once the proxy has carried it out.
//
//     testsupport::PgProxy proxy;
//     ASSERT_TRUE(proxy.listening());
//     tr.setServerName(proxy.serverName());
//     proxy.onNextCommit(testsupport::PgProxy::Commit::AnswerLost);
//     EXPECT_EQ(tr.commit(), -1);   // in doubt, yet stored
#pragma once

#include "runtime/transaction.h"

#include <QString>
#include <memory>

namespace testsupport {

class PgProxy {
public:
    enum class Commit { Pass, AnswerLost, NeverSent, AnswerHeld };

    PgProxy();
    ~PgProxy();
    PgProxy(const PgProxy&) = delete;
    PgProxy& operator=(const PgProxy&) = delete;

    bool listening() const;
    QString serverName() const;  // "127.0.0.1:<port>"

    void onNextCommit(Commit what, bool thenDown = false);
    void setDown(bool down);
    // COMMITs seen so far, on any connection; connections tried (passed
    // on or, while down, closed at once).
    int commitsSeen() const;
    int connectionsTried() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Connects `tr` again through `proxy`: disconnected, pointed at it and
// connected (fails the test when it cannot).
void connectThrough(rt::Transaction& tr, const PgProxy& proxy);

// Waits until `tr` has seen its connection go (a cut reaches the client a
// moment after the proxy made it).
void waitUntilLost(rt::Transaction& tr);

}  // namespace testsupport
