// The waits and beats of a Transaction (runtime/transaction_p.h, the rules in
// runtime/transaction.h): the connect, statement and lock limits, the beats
// a statement gives while the work's progress is watched (runtime/progress.h),
// SQLite's engine followed by call-backs and a long step of it on a helper
// thread, a PostgreSQL socket waited on in slices, and the keepalive probes
// of a wait without limit.
#include "runtime/transaction_p.h"

#include <climits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace rt {

using namespace internal;

namespace {

constexpr int kSqliteBeatSteps = 10000;
constexpr int kSqliteBusySleepMs = 20;
// A wait without a limit (statement time-out 0) finds a server gone out of
// reach by the connection's keepalive probes: the first after this many
// seconds of silence, then one every kKeepaliveEvery, the connection given up
// after kKeepaliveProbes unanswered (or data unacknowledged as long).
constexpr int kKeepaliveIdle = 10, kKeepaliveEvery = 5, kKeepaliveProbes = 4;

}  // namespace

bool internal::waitSocket(int fd, short events, const QDeadlineTimer& deadline, const std::function<void()>& beat)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        const bool watched = progressWatched();
        int slice = left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX));
        if (watched)
            slice = slice < 0 ? kBeatMs : std::min(slice, kBeatMs);
        const int rc = ::poll(&p, 1, slice);
        // However the answer comes, in one piece or a row at a time.
        if (watched)
            beat();
        if (rc > 0)
            return true;
        if (rc == 0) {
            if (!watched)
                return false;
            continue;
        }
        if (errno != EINTR)
            return true;
    }
}

int Transaction::connectTimeout() const { return impl_->connectTimeout; }
void Transaction::setConnectTimeout(int seconds) { impl_->connectTimeout = std::max(seconds, 1); }
int Transaction::statementTimeout() const { return impl_->statementTimeout; }
void Transaction::setStatementTimeout(int seconds)
{
    impl_->statementTimeout = seconds == 0 ? 0 : std::max(seconds, 1);
}

bool Transaction::busy() const { return isBusyCode(impl_->sqlDbCode); }


bool Transaction::timedOut() const
{
    return (impl_->sqlDbCode == DbCode::TimedOut || impl_->sqlDbCode == DbCode::NetworkError)
           && impl_->sqlReturnData == QLatin1String(kTimedOutState);
}


void Transaction::Impl::beat()
{
    beating = true;
    progressBeat();
    beating = false;
}

bool Transaction::Impl::refusedWhileBeating(Transaction* tr)
{
    if (!beating)
        return false;
    tr->reportFailure(0, QStringLiteral("该数据库连接上还有一条语句正在执行；它结束以前，"
                                        "这个连接不能做别的事。"));
    return true;
}

void Transaction::Impl::followProgress()
{
    const bool watched = progressWatched();
    if (!sqliteConn || watched == sqliteBeats)
        return;
    sqliteBeats = watched;
    sqlite3_progress_handler(sqliteConn, watched ? kSqliteBeatSteps : 0, watched ? &sqliteStepBeat : nullptr, this);
    if (watched)
        sqlite3_busy_handler(sqliteConn, &sqliteBusyBeat, this);
    else
        sqlite3_busy_timeout(sqliteConn, kBusyTimeoutMs);
}

int Transaction::Impl::sqliteStepBeat(void* self)
{
    Impl& d = *static_cast<Impl*>(self);
    if (!d.onHelper)
        d.beat();
    return 0;  // go on
}

int Transaction::Impl::sqliteBusyBeat(void* self, int attempt)
{
    Impl& d = *static_cast<Impl*>(self);
    if (attempt == 0)
        d.busySince.start();
    const qint64 waited = d.busySince.elapsed();
    if (waited >= kBusyTimeoutMs)
        return 0;  // SQLITE_BUSY, as after the busy timeout
    sqlite3_sleep(int(std::min<qint64>(kSqliteBusySleepMs, kBusyTimeoutMs - waited)));
    if (!d.onHelper)
        d.beat();
    return 1;
}

void Transaction::Impl::watchSilence(int fd)
{
    if (keptAlive == pgConn)
        return;
    keptAlive = pgConn;
    const int on = 1, userTimeoutMs = (kKeepaliveIdle + kKeepaliveEvery * kKeepaliveProbes) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepaliveIdle, sizeof kKeepaliveIdle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepaliveEvery, sizeof kKeepaliveEvery);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepaliveProbes, sizeof kKeepaliveProbes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
}

QString Transaction::Impl::timedOutText() const
{
    return QStringLiteral("数据库服务器在 %1 秒内没有响应，连接已断开。").arg(statementTimeout);
}

}  // namespace rt
