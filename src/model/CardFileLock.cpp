#include "model/CardFileLock.h"

#include "common/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix {
namespace {

// What the lock file says of its holder, as a short German phrase.
std::string describeHolder(int fd) {
    char text[256];
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return {};
    std::string_view content(text, static_cast<std::size_t>(n));
    const std::size_t end = content.find('\n');
    const std::string_view pid = content.substr(0, end);
    std::string_view host;
    if (end != std::string_view::npos) {
        host = content.substr(end + 1);
        host = host.substr(0, host.find('\n'));
    }
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    std::string out = "Prozess " + std::string(pid);
    if (!host.empty())
        out += " auf " + std::string(host);
    return out;
}

} // namespace

std::string CardFileLock::pathFor(const std::string& cardFile) {
    return cardFile + ".sperre";
}

CardFileLock::Result CardFileLock::acquire(const std::string& cardFile, std::string* holder) {
    const std::string path = pathFor(cardFile);
    if (held() && path == path_)
        return Result::Locked;
    // A lock file that the holder removes while this one waits is another
    // file than the one at the name then: try again with the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return Result::Unavailable;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return Result::Unavailable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            if (busy && holder)
                *holder = describeHolder(fd);
            ::close(fd);
            return busy ? Result::HeldByOther : Result::Unavailable;
        }
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
            named.st_dev != opened.st_dev) {
            ::close(fd);
            continue;
        }
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        const std::string content = std::to_string(::getpid()) + "\n" + host + "\n";
        if (::ftruncate(fd, 0) == 0)
            (void)writeAll(fd, content, 0);
        release();
        fd_ = fd;
        cardFile_ = cardFile;
        path_ = path;
        return Result::Locked;
    }
    return Result::Unavailable;
}

void CardFileLock::release() {
    if (fd_ < 0)
        return;
    // Removed while still locked: a program that opened the old file before
    // finds it gone once it has the lock, and tries the new name.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    cardFile_.clear();
    path_.clear();
}

} // namespace vokabrix
