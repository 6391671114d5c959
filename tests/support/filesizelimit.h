// A full disk, as a process sees it, without filling one: while a
// FileSizeLimit lives, no file of the process grows past `bytes`. A write
// that would is cut at the limit and the next one fails (EFBIG, the signal
// the kernel sends for it ignored), as on a disk that fills up; the limit
// and the signal's handling before are restored at the end. Only files the
// process writes in that time are touched: pipes and sockets are not.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        before_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &limit_);
        rlimit lowered = limit_;
        lowered.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &limit_);
        std::signal(SIGXFSZ, before_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return set_; }

private:
    rlimit limit_{};
    void (*before_)(int) = nullptr;
    bool set_ = false;
};

}  // namespace testsupport
