#include "common/FileCopy.h"

#include "common/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix {

bool copyFileAtomically(const std::string& from, const std::string& to) {
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    constexpr std::size_t kPiece = 256 * 1024;
    auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
    const bool copied = writeFileAtomically(to, [&](const AtomicSink& sink) {
        for (;;) {
            const ssize_t n = ::read(fd, buffer.get(), kPiece);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!sink(std::string_view(buffer.get(), static_cast<std::size_t>(n))))
                return false;
        }
    });
    ::close(fd);
    return copied;
}

} // namespace vokabrix
