// A full disk, as a process sees it, without filling one: while a
// FileSizeLimit lives, no file of the process grows past `bytes`. A write
// that would is cut at the limit and the next one fails (EFBIG), as on a
// disk that fills up; the limit before is restored at the end. Only files
// the process writes in that time are touched: pipes and sockets are not.
// The process must be set up as the programs set theirs up
// (rt::setUpProcess), or the first write past the limit ends it (SIGXFSZ),
// as it would end a program that was not.
#pragma once

#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &limit_);
        rlimit lowered = limit_;
        lowered.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &limit_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return set_; }

private:
    rlimit limit_{};
    bool set_ = false;
};

}  // namespace testsupport
