// A TCP proxy between libpq and the test PostgreSQL server, for tests of a
// connection that drops, a server that goes down and comes back, and a
// COMMIT whose answer is lost. It listens on a free port of 127.0.0.1 and
// passes every connection through to the server of TICKETRY_PG_HOST / PORT,
// or the "host:port" it is given (refusing encryption, so it reads the
// client's messages in the clear). A test points its transaction at
// serverName().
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
// setStalled(true): nothing passes either way and new connections are taken
// but not answered (a server that has stopped answering); setStalled(false):
// what waited passes, and the connections taken meanwhile go on to the server.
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

    explicit PgProxy(const QString& target = QString());
    ~PgProxy();
    PgProxy(const PgProxy&) = delete;
    PgProxy& operator=(const PgProxy&) = delete;

    bool listening() const;
    QString serverName() const;  // "127.0.0.1:<port>"

    void onNextCommit(Commit what, bool thenDown = false);
    void setDown(bool down);
    void setStalled(bool stalled);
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

// The three outcomes of a save whose COMMIT's answer the proxy loses, as
// the commit tests run them: the answer lost (stored), the COMMIT never sent
// (not stored), the answer lost and the proxy down (cannot be found out).
enum class CommitOutcome { Stored, NotStored, Unknown };

struct CommitCase {
    const char* what;
    CommitOutcome outcome;
    PgProxy::Commit commit;
    bool down;  // the proxy goes down as it cuts the connection
};

inline constexpr CommitCase kCommitCases[] = {
    {"stored: the server committed, its answer was lost", CommitOutcome::Stored, PgProxy::Commit::AnswerLost, false},
    {"not stored: the COMMIT never reached the server", CommitOutcome::NotStored, PgProxy::Commit::NeverSent, false},
    {"unknown: the server committed, then went out of reach", CommitOutcome::Unknown, PgProxy::Commit::AnswerLost,
     true},
};

// What a framework save says after such a commit: found not stored; an
// earlier save left unknown found stored by the next one.
inline const QString kFrameworkNotStored = QStringLiteral(
    "提交修改失败，本次修改未保存！！\r\n提交时与数据库服务器的连接断开，重新连接后查明本次没有保存。");
inline const QString kFrameworkFoundStored = QStringLiteral("经查，上次提交的修改已经保存，不再重复保存。");

// What the operator reads when the outcome cannot be found out, the server
// named `server`, the place to look `check`; `newline` ends its first line
// ("\r\n" in a framework box, "\n" in a plain one).
inline QString unknownCommitText(const QString& server, const QString& check,
                                 const QString& newline = QStringLiteral("\r\n"))
{
    return QStringLiteral("提交时与数据库服务器 %1 的连接断开，重新连接没有成功，不能确定本次是否已保存！！%2"
                          "请在连接恢复后到%3，确认后再操作，切勿重复录入！！")
        .arg(server, newline, check);
}

}  // namespace testsupport
