#include "AtomicFile.h"

#include "common/SafeOpen.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vokabrix {
namespace {

// A new file in folder beside target, created exclusively with mode 0666 so
// that the umask applies as for any new file.
UniqueFd createTemporary(int folder, const std::string& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    const auto clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".tmp%ld.%llx.%u", static_cast<long>(::getpid()),
                      clock, counter.fetch_add(1));
        name = target + suffix;
        UniqueFd fd = openFileForWriting(folder, name, FileCreation::New);
        if (fd || errno != EEXIST)
            return fd;
    }
    return {};
}

// The process id in a name createTemporary made for base ("<base>.tmp<pid>.<hex>.<n>"),
// or 0 when name is anything else. An empty base stands for any name.
pid_t temporaryOwner(std::string_view name, std::string_view base) {
    const std::string_view marker = ".tmp";
    if (base.empty()) {
        const std::size_t at = name.rfind(marker);
        if (at == std::string_view::npos || at == 0)
            return 0;
        // The marker of the pattern is the last one: the name of the file
        // itself may hold ".tmp" too, the three fields after it cannot.
        base = name.substr(0, at);
    }
    if (name.size() <= base.size() + marker.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), marker.size()) != marker)
        return 0;
    std::string_view rest = name.substr(base.size() + marker.size());
    // Three fields: decimal, hexadecimal (lower case, as written), decimal.
    const auto field = [&rest](const char* digits, bool last) -> std::string_view {
        std::size_t n = 0;
        while (n < rest.size() && std::string_view(digits).find(rest[n]) != std::string_view::npos)
            ++n;
        if (n == 0 || n > 20 || (last ? n != rest.size() : n == rest.size() || rest[n] != '.'))
            return {};
        const std::string_view out = rest.substr(0, n);
        rest.remove_prefix(last ? n : n + 1);
        return out;
    };
    const std::string_view pid = field("0123456789", false);
    if (pid.empty() || field("0123456789abcdef", false).empty() ||
        field("0123456789", true).empty() || pid.size() > 9 || pid[0] == '0')
        return 0;
    long value = 0;
    for (char c : pid)
        value = value * 10 + (c - '0');
    return static_cast<pid_t>(value);
}

// Temporary files left in folder by a writer that was killed before it could
// remove them, of target only or, when it is empty, of any file. Only files
// that are certainly such leftovers go: the exact name pattern, a regular file
// of this user, and a process id that no longer runs.
void removeLeftovers(int folder, const std::string& target) {
    forEachEntry(folder, [&](const std::string& name) {
        if (isKilledWriteLeftover(folder, name, target))
            (void)::unlinkat(folder, name.c_str(), 0);
    });
}

bool isReadOnly(int folder, const std::string& target, const struct stat& st) {
    return (st.st_mode & 0222) == 0 || ::faccessat(folder, target.c_str(), W_OK, 0) != 0;
}

// Owner, group and permission bits of the file being replaced.
void takeOver(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    // After the owner: a change of owner clears the set-id bits.
    (void)::fchmod(fd, old.st_mode & 07777);
}

bool finish(UniqueFd& fd, bool sync) {
    bool ok = !sync || ::fsync(fd.get()) == 0;
    if (::close(fd.release()) != 0)
        ok = false;
    return ok;
}

// The hard-linked case: the file's own content is overwritten with the
// temporary file's, which is complete and synced by then.
bool writeInPlace(int folder, const std::string& target, const std::string& source, bool sync) {
    const UniqueFd in(::openat(folder, source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in)
        return false;
    UniqueFd fd(::openat(folder, target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
    std::vector<char> buffer(1 << 18);
    off_t offset = 0;
    while (ok) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(fd.get(), std::string_view(buffer.data(), static_cast<std::size_t>(n)),
                      offset);
        offset += n;
    }
    ok = ok && ::ftruncate(fd.get(), offset) == 0;
    return finish(fd, sync) && ok;
}

// The atomic write of target in the open folder. Everything happens inside
// that one folder: the temporary file, the rename and the sync cannot be led
// elsewhere meanwhile.
bool writeInFolder(int folder, const std::string& target,
                   const std::function<bool(const AtomicSink& sink)>& produce,
                   AtomicWriteOptions options, WriteError& result) {
    if (target.empty() || target == "." || target == "..") {
        result = WriteError::NotAFile;
        return false;
    }
    // Nothing but a regular file is replaced; a symbolic link is not followed.
    struct stat existing {};
    const bool exists = ::fstatat(folder, target.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        result = WriteError::NotAFile;
        return false;
    }
    if (exists && isReadOnly(folder, target, existing)) {
        result = WriteError::ReadOnly;
        return false;
    }

    std::string tmpName;
    UniqueFd fd = createTemporary(folder, target, tmpName);
    if (!fd)
        return false;
    if (exists)
        takeOver(fd.get(), existing);
    const int out = fd.get();
    // With a sync at the end, writing back to the disk starts every few MiB:
    // the disk works while the rest is made and written, and the final sync
    // waits for less.
    off_t written = 0;
    off_t started = 0;
    bool ok = produce([&](std::string_view piece) {
        if (!writeAll(out, piece))
            return false;
        written += static_cast<off_t>(piece.size());
        if (options.sync && written - started >= (off_t{8} << 20)) {
            (void)::sync_file_range(out, started, written - started, SYNC_FILE_RANGE_WRITE);
            started = written;
        }
        return true;
    });
    // The hard-linked case needs the copy on disk before the file is touched.
    const bool linked = exists && existing.st_nlink > 1;
    ok = finish(fd, options.sync || linked) && ok;
    bool done = false;
    if (ok && linked && writeInPlace(folder, target, tmpName, options.sync)) {
        ::unlinkat(folder, tmpName.c_str(), 0);
        done = true;
    }
    if (ok && !done)
        ok = ::renameat(folder, tmpName.c_str(), folder, target.c_str()) == 0;
    if (!ok) {
        ::unlinkat(folder, tmpName.c_str(), 0);
        return false;
    }
    if (options.sync && !done)
        (void)::fsync(folder);
    if (options.removeLeftovers)
        removeLeftovers(folder, target);
    result = WriteError::None;
    return true;
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         AtomicWriteOptions options, WriteError* error) {
    return writeFileAtomically(
        path, [bytes](const AtomicSink& sink) { return sink(bytes); }, options, error);
}

bool writeFileAtomically(const std::string& path,
                         const std::function<bool(const AtomicSink& sink)>& produce,
                         AtomicWriteOptions options, WriteError* error) {
    WriteError dummy;
    WriteError& result = error ? *error : dummy;
    result = WriteError::Failed;
    std::string target;
    const UniqueFd folder = openParentFolder(path, target);
    if (!folder)
        return false;
    return writeInFolder(folder.get(), target, produce, options, result);
}

bool writeFileBelow(const std::string& root, std::string_view relative,
                    const std::function<bool(const AtomicSink& sink)>& produce,
                    AtomicWriteOptions options, WriteError* error) {
    WriteError dummy;
    WriteError& result = error ? *error : dummy;
    result = WriteError::Failed;
    const std::size_t slash = relative.rfind('/');
    const std::string target(slash == std::string_view::npos ? relative
                                                             : relative.substr(slash + 1));
    const UniqueFd folder =
        openFolderBelow(root, slash == std::string_view::npos ? "" : relative.substr(0, slash),
                        FolderCreation::Make);
    if (!folder) {
        if (errno == ENOTDIR || errno == ELOOP)
            result = WriteError::LinkOnTheWay;
        return false;
    }
    return writeInFolder(folder.get(), target, produce, options, result);
}

bool writeFileBelow(const std::string& root, std::string_view relative, std::string_view bytes,
                    AtomicWriteOptions options, WriteError* error) {
    return writeFileBelow(
        root, relative, [bytes](const AtomicSink& sink) { return sink(bytes); }, options, error);
}

bool copyFileAtomically(const std::string& from, const std::string& path, FileKind kind,
                        AtomicWriteOptions options, WriteError* error) {
    MediaFile source = MediaFile::open(from, kind);
    if (!source) {
        if (error)
            *error = WriteError::Failed;
        return false;
    }
    return writeFileAtomically(
        path,
        [&source](const AtomicSink& sink) {
            std::vector<char> buffer(1 << 18);
            for (;;) {
                const ssize_t n = ::read(source.fd(), buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return n == 0;
                if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(n))))
                    return false;
            }
        },
        options, error);
}

bool isKilledWriteLeftover(int folder, const std::string& name, std::string_view target) {
    const pid_t pid = temporaryOwner(name, target);
    if (pid <= 0 || pid == ::getpid())
        return false;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
        return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

void removeWriteLeftovers(const std::string& folder, std::string_view below) {
    const UniqueFd fd = openFolderBelow(folder, below);
    if (fd)
        removeLeftovers(fd.get(), {});
}

std::string writeErrorMessage(WriteError error, const std::string& path) {
    switch (error) {
    case WriteError::ReadOnly:
        return "Die Datei \"" + path + "\" ist schreibgeschützt.";
    case WriteError::NotAFile:
        return "\"" + path + "\" ist keine gewöhnliche Datei und wird nicht überschrieben.";
    case WriteError::LinkOnTheWay:
        return "Der Weg zu \"" + path +
               "\" führt über eine symbolische Verknüpfung oder etwas anderes als einen Ordner; "
               "dort schreibt Vokabrix nicht.";
    case WriteError::None:
    case WriteError::Failed:
        break;
    }
    return "Die Datei konnte nicht gespeichert werden!";
}

bool readWholeFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Read straight into the string; the size is only a hint, the file may change.
    std::string data;
    std::size_t used = 0;
    data.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 1 << 16);
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(used);
    out.swap(data);
    return true;
}

bool writeAll(int fd, std::string_view bytes, off_t offset) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = offset < 0 ? ::write(fd, p, left) : ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        if (offset >= 0)
            offset += n;
    }
    return true;
}

} // namespace vokabrix
