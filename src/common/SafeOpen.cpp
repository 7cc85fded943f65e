/*
 * Opens folders and files through descriptors, one path part at a time, so that each check holds
 * for the very object used afterwards. openFolderAt() walks down from an open folder, and
 * openFileForWriting() opens the last name inside the folder it is given. The variants taking a
 * path first split it with openParentFolder(). Failures come back as an invalid UniqueFd with the
 * reason in errno, which UniqueFd preserves while it closes descriptors on the way out.
 */
#include "common/SafeOpen.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A name with a slash, or "..", would let openat leave the folder it is meant to stay in.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

} // namespace

// other is emptied before the old descriptor is closed, so each descriptor has one owner
// throughout.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

int UniqueFd::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

// Closes the held descriptor and takes over fd. Do not pass the descriptor already held: it would
// be closed and then kept.
void UniqueFd::reset(int fd) {
    if (fd_ >= 0) {
        const int saved = errno; // a failure reported by the caller keeps its reason
        ::close(fd_);
        errno = saved;
    }
    fd_ = fd;
}

UniqueFd openFolderAt(int base, std::string_view relative, FolderCreation creation,
                      std::vector<std::string>* made) {
    // Works on a duplicate, so the caller's base stays open while current is replaced at each
    // step.
    UniqueFd current(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    std::string sofar;
    std::size_t start = 0;
    while (current && start < relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string_view::npos)
            slash = relative.size();
        const std::string part(relative.substr(start, slash - start));
        start = slash + 1;
        // Empty parts and "." are skipped: "a//./b" opens a, then b. A leading slash is such an
        // empty part too, so the path stays below base.
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            errno = EINVAL;
            return {};
        }
        sofar += sofar.empty() ? part : "/" + part;
        int next = ::openat(current.get(), part.c_str(), kFolderFlags);
        if (next < 0 && errno == ENOENT && creation == FolderCreation::Make) {
            // Another process may make the folder between the two calls. EEXIST is therefore no
            // failure, and the second openat decides whether what stands there is a real folder.
            // made lists what this call itself created.
            if (::mkdirat(current.get(), part.c_str(), 0777) == 0) {
                if (made)
                    made->push_back(sofar);
            } else if (errno != EEXIST) {
                return {};
            }
            next = ::openat(current.get(), part.c_str(), kFolderFlags);
        }
        // Closes the parent folder. If next is -1, current becomes invalid, the loop ends and the
        // caller sees the errno of openat.
        current.reset(next);
    }
    return current;
}

UniqueFd openFolderBelow(const std::string& root, std::string_view relative,
                         FolderCreation creation, std::vector<std::string>* made) {
    const UniqueFd base(
        ::open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!base)
        return {};
    return openFolderAt(base.get(), relative, creation, made);
}

UniqueFd openParentFolder(const std::string& path, std::string& leaf) {
    const std::size_t slash = path.rfind('/');
    leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!isPlainName(leaf)) {
        errno = EINVAL;
        return {};
    }
    // "a/b.txt" gives "a", "b.txt" gives "."; "/b.txt" needs its own case because the text before
    // its slash is empty.
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    return UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

void forEachEntry(int folder, const std::function<void(const std::string& name)>& visit) {
    // fdopendir takes over the descriptor and closedir closes it, hence the copy. The copy shares
    // its read position with the original, so the listing is rewound before it starts.
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            visit(name);
    }
    ::closedir(dir);
}

UniqueFd openFileForWriting(int folder, const std::string& leaf, FileCreation creation) {
    if (!isPlainName(leaf)) {
        errno = EINVAL;
        return {};
    }
    if (creation == FileCreation::New)
        return UniqueFd(::openat(folder, leaf.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    // Not truncated on open: a FIFO or device found there must not be touched.
    UniqueFd fd(::openat(folder, leaf.c_str(),
                         O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                         0666));
    if (!fd)
        return {};
    // fstat asks about the file already open, so nothing can be swapped in between the check and
    // the writing.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return {};
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return {};
    }
    // O_NONBLOCK was needed for the open alone, where a FIFO would otherwise wait for a reader; it
    // is taken off so that writes block as usual.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (::ftruncate(fd.get(), 0) != 0 || flags < 0 ||
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return {};
    return fd;
}

UniqueFd openFileForWriting(const std::string& path, FileCreation creation) {
    std::string leaf;
    const UniqueFd folder = openParentFolder(path, leaf);
    if (!folder)
        return {};
    return openFileForWriting(folder.get(), leaf, creation);
}

std::FILE* openStreamForWriting(const std::string& path) {
    UniqueFd fd = openFileForWriting(path);
    if (!fd)
        return nullptr;
    // The stream owns the descriptor from here on and fclose closes it. If fdopen fails, fd still
    // owns it and closes it.
    std::FILE* stream = ::fdopen(fd.get(), "wb");
    if (stream)
        fd.release();
    return stream;
}

} // namespace vokabrix
