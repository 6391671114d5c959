// A guard for a test that puts a FIFO where code reads a file: code that
// waits on it (an open waiting for a writer, a read waiting for data) is
// let go, so that the test fails naming the wait instead of hanging the
// suite.
//
// While a FifoWatch lives, a thread of its own waits for the bound (a
// generous one: code that does not wait on the FIFO is done long before);
// from then on, until the watch is dropped, it opens each FIFO's writing end
// without waiting and closes it again, every few milliseconds. That open
// succeeds only while some reader holds the FIFO open (a reader waiting in
// its open counts), and it lets that reader go: its open returns and its
// read finds the end of the file. Such a reader is what waited() reports.
// The bound is no timing assertion: the watch fails nothing that does not
// still hold the FIFO open for reading once it has passed.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

class FifoWatch {
public:
    explicit FifoWatch(const QStringList& fifos, std::chrono::milliseconds bound = std::chrono::seconds(30))
    {
        for (const QString& fifo : fifos)
            fifos_.push_back(QFile::encodeName(fifo));
        thread_ = std::thread([this, bound] {
            std::unique_lock lock(mutex_);
            if (done_.wait_for(lock, bound, [this] { return dropped_; }))
                return;
            while (!done_.wait_for(lock, std::chrono::milliseconds(20), [this] { return dropped_; })) {
                for (const QByteArray& fifo : fifos_) {
                    const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        waited_ = true;
                        ::close(fd);
                    }
                }
            }
        });
    }
    ~FifoWatch()
    {
        {
            std::lock_guard lock(mutex_);
            dropped_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    // Whether some reader was found waiting on one of the FIFOs (and let go).
    bool waited() const { return waited_; }

private:
    std::vector<QByteArray> fifos_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool dropped_ = false;
    std::atomic<bool> waited_{false};
    std::thread thread_;
};

}  // namespace testsupport
