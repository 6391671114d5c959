/*
 * Relays bytes between database clients and the server from one thread, which polls a wake pipe,
 * the listening socket and both sockets of each link. Client bytes are gathered into whole
 * protocol messages so that a COMMIT can be spotted and its fate chosen, while server bytes are
 * relayed unparsed. The links belong to that thread alone; the test's thread changes only the
 * settings under the mutex, writes to the pipe and waits until a pass of the loop has taken them
 * up. Sockets and target are set before the thread starts, and closed after it is joined.
 */
#include "pgproxy.h"
#include "dbanswer.h"

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <list>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testsupport {

namespace {

// These codes fill the second four bytes of an untyped startup message. 196608 is 3 << 16,
// protocol version 3.0.
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssRequest = 80877104;
constexpr quint32 kProtocol3 = 196608;

// Sends all of the bytes or returns false. A send may take only part: of 10 bytes it may accept 4,
// and the loop then offers the other 6.
bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE and end the
        // whole test program.
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, -1);
                continue;
            }
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Tries each address the name resolves to until one accepts. Gives a socket the caller must close,
// or -1.
int connectTo(const QByteArray& host, const QByteArray& port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            // Back to -1 so that the loop tries the next address and a total failure is reported
            // as such.
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd >= 0) {
        // The relay forwards small messages one by one; without this they could be delayed while
        // earlier ones await acknowledgement.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

}  // namespace

struct PgProxy::Impl {
    // One client connection and its connection to the server.
    struct Link {
        int client = -1;
        // Stays -1 for a client taken while stalled, until run() connects it.
        int server = -1;
        QByteArray pending;       // the client's bytes not yet a whole message
        bool startup = true;      // before the startup message (untyped messages)
        bool dropAnswer = false;  // the next bytes from the server are a COMMIT's answer, dropped
        bool holdAnswer = false;  // everything from the server is held back
        bool downAfter = false;   // the proxy goes down once the answer is dropped
    };

    int listener = -1;
    int wake[2] = {-1, -1};
    quint16 port = 0;
    QByteArray targetHost, targetPort;
    std::list<Link> links;
    std::thread thread;

    // Shared with the test's thread.
    std::mutex mutex;
    std::condition_variable done;
    // Tickets: `asked` counts the requests made, `carriedOut` the last one a pass has taken up.
    // Both only grow.
    quint64 asked = 0, carriedOut = 0;
    bool stop = false;
    bool down = false;
    bool stalled = false;
    bool cutAll = false;
    Commit nextCommit = Commit::Pass;
    bool nextThenDown = false;
    int commits = 0;
    int tried = 0;

    // Closes both sides and marks the link dead with -1, so a second call does nothing. The entry
    // itself stays in the list, because `owners` in run() may still point to it; the next pass
    // removes it.
    void close(Link& l)
    {
        if (l.client >= 0)
            ::close(l.client);
        if (l.server >= 0)
            ::close(l.server);
        l.client = l.server = -1;
    }

    // Runs on the proxy's thread, with the mutex not held: it is not recursive, so a caller still
    // holding it would deadlock.
    void goDown()
    {
        {
            std::lock_guard lock(mutex);
            down = true;
        }
        for (Link& l : links)
            close(l);
    }

    // The client's whole messages passed on (or acted on); false: cut.
    bool fromClient(Link& l)
    {
        for (;;) {
            QByteArray& b = l.pending;
            if (l.startup) {
                // Length and code, four bytes each, with the length counting itself: 8 is the
                // smallest message. A shorter claimed length cuts the link, whereas an incomplete
                // message waits for more bytes.
                if (b.size() < 8)
                    return true;
                const quint32 length = qFromBigEndian<quint32>(b.constData());
                if (length < 8 || quint32(b.size()) < length)
                    return length >= 8;
                const quint32 code = qFromBigEndian<quint32>(b.constData() + 4);
                const QByteArray message = b.left(length);
                b.remove(0, length);
                if (code == kSslRequest || code == kGssRequest) {
                    // "N" refuses encryption. `startup` stays true, since the client follows with
                    // another untyped message on the same connection.
                    if (!writeAll(l.client, "N", 1))
                        return false;
                    continue;
                }
                if (code == kProtocol3)
                    l.startup = false;
                if (!writeAll(l.server, message.constData(), message.size()))
                    return false;
                continue;
            }
            if (b.size() < 5)
                return true;
            // The length counts itself but not the type byte, hence the + 1. A query "COMMIT" has
            // length 4 + 7 = 11 with its final zero, so the message takes 12 bytes and its text
            // begins at offset 5.
            const quint32 length = qFromBigEndian<quint32>(b.constData() + 1);
            if (length < 4 || quint32(b.size()) < length + 1)
                return length >= 4;
            const QByteArray message = b.left(length + 1);
            b.remove(0, length + 1);
            // The QByteArray ends at the text's zero byte. Case and surrounding blanks do not
            // matter, but the text must otherwise be exactly COMMIT.
            if (message.at(0) == 'Q' && QByteArray(message.constData() + 5).trimmed().toUpper() == "COMMIT") {
                Commit what;
                bool thenDown;
                {
                    std::lock_guard lock(mutex);
                    ++commits;
                    // Taking the setting also resets it, so it applies to one COMMIT on whichever
                    // link sends it first.
                    what = std::exchange(nextCommit, Commit::Pass);
                    thenDown = std::exchange(nextThenDown, false);
                }
                if (what == Commit::NeverSent) {
                    close(l);
                    if (thenDown)
                        goDown();
                    return false;
                }
                l.dropAnswer = what == Commit::AnswerLost;
                l.holdAnswer = what == Commit::AnswerHeld;
                l.downAfter = thenDown;
            }
            if (!writeAll(l.server, message.constData(), message.size()))
                return false;
        }
    }

    // Bytes from the server: passed on, dropped or held; false: cut.
    bool fromServer(Link& l, const char* data, ssize_t n)
    {
        if (l.holdAnswer)
            return true;
        // Cutting only when bytes arrive, not right after forwarding the COMMIT, ensures that the
        // server has responded before the client loses its connection.
        if (l.dropAnswer) {
            // Copied first, as the link is finished once closed.
            const bool thenDown = l.downAfter;
            close(l);
            if (thenDown)
                goDown();
            return false;
        }
        return writeAll(l.client, data, n);
    }

    void run()
    {
        std::vector<pollfd> fds;
        std::vector<std::pair<Link*, bool>> owners;  // the link of each fd, and whether it is the client's
        char buffer[65536];
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stop)
                    break;
                // Cutting here, before the request is marked as carried out, also catches a
                // connection accepted in the previous pass just before the proxy was set down.
                if (cutAll) {
                    cutAll = false;
                    for (Link& l : links)
                        close(l);
                }
                if (carriedOut != asked) {
                    // One pass may settle several requests: with `asked` at 5 and `carriedOut` at
                    // 3, tickets 4 and 5 are both released.
                    carriedOut = asked;
                    done.notify_all();
                }
            }
            bool isStalled;
            {
                // Read after the release above and before any relaying, so no bytes move under the
                // old setting once setStalled() has returned.
                std::lock_guard lock(mutex);
                isStalled = stalled;
            }
            // Connections taken while stalled go on to the server now.
            for (Link& l : links) {
                if (!isStalled && l.client >= 0 && l.server < 0) {
                    l.server = connectTo(targetHost, targetPort);
                    if (l.server < 0)
                        close(l);
                }
            }
            // Must come before `owners` is rebuilt, so that no pointer in it refers to a removed
            // link.
            links.remove_if([](const Link& l) { return l.client < 0; });
            fds.clear();
            owners.clear();
            fds.push_back({wake[0], POLLIN, 0});
            owners.push_back({nullptr, false});
            fds.push_back({listener, POLLIN, 0});
            owners.push_back({nullptr, false});
            for (Link& l : links) {
                // With the links left out of the poll, their bytes stay in the socket buffers and
                // are relayed when the stall ends. The listener is still polled, so clients can
                // still connect.
                if (isStalled)
                    break;
                fds.push_back({l.client, POLLIN, 0});
                owners.push_back({&l, true});
                fds.push_back({l.server, POLLIN, 0});
                owners.push_back({&l, false});
            }
            if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
                continue;
            if (fds[0].revents) {
                // Emptied completely, or poll would keep returning at once. The pipe is
                // non-blocking, so the read fails when nothing is left.
                while (::read(wake[0], buffer, sizeof buffer) > 0) {
                }
            }
            if (fds[1].revents & POLLIN) {
                const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    bool isDown;
                    {
                        std::lock_guard lock(mutex);
                        isDown = down;
                        ++tried;
                    }
                    // Connecting may take long, so it is done without the mutex.
                    const int server = isDown || isStalled ? -1 : connectTo(targetHost, targetPort);
                    if (isStalled && !isDown) {
                        links.push_back({});
                        links.back().client = client;
                    } else if (server < 0) {
                        ::close(client);
                    } else {
                        const int one = 1;
                        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                        // The new link is polled from the next pass on. Adding to a std::list
                        // leaves the addresses held in `owners` valid.
                        links.push_back({});
                        links.back().client = client;
                        links.back().server = server;
                    }
                }
            }
            // The first two entries are the pipe and the listener. A link may have been closed
            // earlier in this same pass, through its other socket or by goDown(), and is then
            // skipped.
            for (size_t i = 2; i < fds.size(); ++i) {
                Link* l = owners[i].first;
                if (!fds[i].revents || l->client < 0)
                    continue;
                const int fd = owners[i].second ? l->client : l->server;
                if (fd < 0)
                    continue;
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n < 0 && (errno == EINTR || errno == EAGAIN))
                    continue;
                // An end or error on either side closes both, so the other peer learns of it.
                if (n <= 0) {
                    close(*l);
                    continue;
                }
                bool ok;
                if (owners[i].second) {
                    l->pending.append(buffer, n);
                    ok = fromClient(*l);
                } else {
                    ok = fromServer(*l, buffer, n);
                }
                if (!ok)
                    close(*l);
            }
        }
        for (Link& l : links)
            close(l);
        links.clear();
    }

    // Asks the proxy's thread to look at the shared settings and waits until
    // it has.
    void carryOut(std::unique_lock<std::mutex>& lock)
    {
        const quint64 ticket = ++asked;
        const char one = 1;
        (void)!::write(wake[1], &one, 1);
        done.wait(lock, [&] { return carriedOut >= ticket; });
    }
};

PgProxy::PgProxy(const QString& target) : impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.targetHost = target.isEmpty() ? qgetenv("TICKETRY_PG_HOST") : target.section(QLatin1Char(':'), 0, 0).toUtf8();
    d.targetPort = target.isEmpty() ? qgetenv("TICKETRY_PG_PORT") : target.section(QLatin1Char(':'), 1).toUtf8();
    // "db:5433" gives host "db" and port "5433"; "db" alone falls back to 5432.
    if (d.targetPort.isEmpty())
        d.targetPort = "5432";
    if (d.targetHost.isEmpty() || ::pipe2(d.wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    d.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at zero, so the system picks a free one, which getsockname then reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (d.listener < 0 || ::bind(d.listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(d.listener, 16) != 0
        || ::getsockname(d.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (d.listener >= 0)
            ::close(d.listener);
        // Keeps the destructor from closing the descriptor a second time.
        d.listener = -1;
        return;
    }
    d.port = ntohs(address.sin_port);
    // Started last, because run() reads the target and descriptors without locking. An earlier
    // return leaves no thread, which is what listening() reports.
    d.thread = std::thread([&d] { d.run(); });
}

PgProxy::~PgProxy()
{
    Impl& d = *impl_;
    if (d.thread.joinable()) {
        {
            std::lock_guard lock(d.mutex);
            d.stop = true;
        }
        const char one = 1;
        (void)!::write(d.wake[1], &one, 1);
        // The loop polls the descriptors closed below, so it must have ended first.
        d.thread.join();
    }
    for (int fd : {d.listener, d.wake[0], d.wake[1]})
        if (fd >= 0)
            ::close(fd);
}

bool PgProxy::listening() const { return impl_->thread.joinable(); }

QString PgProxy::serverName() const { return QStringLiteral("127.0.0.1:%1").arg(impl_->port); }

void PgProxy::onNextCommit(Commit what, bool thenDown)
{
    std::unique_lock lock(impl_->mutex);
    impl_->nextCommit = what;
    impl_->nextThenDown = thenDown;
    impl_->carryOut(lock);
}

void PgProxy::setDown(bool down)
{
    std::unique_lock lock(impl_->mutex);
    impl_->down = down;
    // Going down cuts the existing links once; coming up cuts none and also ends a down state set
    // by a COMMIT.
    impl_->cutAll = down;
    impl_->carryOut(lock);
}

void PgProxy::setStalled(bool stalled)
{
    std::unique_lock lock(impl_->mutex);
    impl_->stalled = stalled;
    impl_->carryOut(lock);
}

int PgProxy::commitsSeen() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->commits;
}

int PgProxy::connectionsTried() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->tried;
}

void connectThrough(rt::Transaction& tr, const PgProxy& proxy)
{
    if (tr.isConnected())
        tr.disconnect();
    tr.setServerName(proxy.serverName());
    ASSERT_DB_OK(tr, tr.connect());
}

void waitUntilLost(rt::Transaction& tr)
{
    // There is no time limit, so call this only after a cut has been set off.
    while (!tr.connectionLost())
        ::sched_yield();
}

}  // namespace testsupport
