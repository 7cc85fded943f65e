#include "common/FilePieces.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix {

bool FilePieces::open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    size_ = static_cast<std::size_t>(st.st_size);
    return true;
}

FilePieces::~FilePieces() {
    if (fd_ >= 0)
        ::close(fd_);
}

long FilePieces::read(char* to, std::size_t n) {
    if (fd_ < 0)
        return -1;
    for (;;) {
        ssize_t got = ::read(fd_, to, n);
        if (got < 0 && errno == EINTR)
            continue;
        return static_cast<long>(got);
    }
}

} // namespace vokabrix
