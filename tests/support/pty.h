// A pseudo-terminal pair for the serial line's tests: the test writes to
// and reads from the master side, the port under test opens the slave
// device (path()). The slave is raw (no echo, no line editing), the master
// does not block.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

class Pty {
public:
    Pty()
    {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
            path_ = QString::fromLocal8Bit(name);
            termios tio{};
            ::tcgetattr(slave_, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(slave_, TCSANOW, &tio);
            ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        }
    }
    ~Pty()
    {
        if (master_ >= 0)
            ::close(master_);
        if (slave_ >= 0)
            ::close(slave_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool ok() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    void send(const QByteArray& bytes) const { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), bytes.size()); }
    // Writes what the line takes now (a pty holds a few KB): the number of
    // bytes written, 0 when none.
    qint64 sendSome(const QByteArray& bytes) const
    {
        const ssize_t n = ::write(master_, bytes.data(), size_t(bytes.size()));
        return n > 0 ? qint64(n) : 0;
    }
    QByteArray received(int timeoutMs = 2000) const
    {
        QByteArray out;
        (void)QTest::qWaitFor(
            [&] {
                char buf[256];
                ssize_t n;
                while ((n = ::read(master_, buf, sizeof buf)) > 0)
                    out.append(buf, n);
                return !out.isEmpty();
            },
            timeoutMs);
        return out;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

}  // namespace testsupport
