#include "TQuietStderr.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

TQuietStderr::TQuietStderr()
{
    const int Null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (Null < 0)
        return;
    std::fflush(stderr);
    FSaved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (FSaved >= 0 && ::dup2(Null, STDERR_FILENO) < 0) {
        ::close(FSaved);
        FSaved = -1;
    }
    ::close(Null);
}

TQuietStderr::~TQuietStderr()
{
    if (FSaved < 0)
        return;
    std::fflush(stderr);
    ::dup2(FSaved, STDERR_FILENO);
    ::close(FSaved);
}
