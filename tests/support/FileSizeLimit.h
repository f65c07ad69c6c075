#pragma once

#include <sys/resource.h>
#include <csignal>

// While it lives, a file written beyond `bytes` fails as on a full disk: the process's
// file-size limit is lowered and SIGXFSZ ignored (write() then fails with EFBIG instead of
// ending the process). Both are restored at the end. Keep checks outside its scope: the test
// log itself may be a file.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    struct sigaction m_previousAction{};
};
