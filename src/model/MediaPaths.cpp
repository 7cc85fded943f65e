#include "model/MediaPaths.h"

#include "common/Cp1252.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix {
namespace {

constexpr int kMaxLinks = 40;

// Where path really lies, with every symbolic link on the way followed. For a
// file that is not there (yet): where the folders that are lie, followed by the
// rest, so that a new file is checked by the folder it will be written into; a
// link that leads nowhere counts as where it leads. Nothing when that cannot be
// told (no permission, a loop of links, ".." below a missing folder): such a
// path cannot be opened either.
std::optional<std::string> realLocation(std::string path) {
    std::string rest; // the missing end, each part after a "/"
    for (int links = 0; links <= kMaxLinks;) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string out(real);
            ::free(real);
            if (out == "/" && !rest.empty())
                return rest;
            return out + rest;
        }
        if (errno != ENOENT)
            return std::nullopt;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode))
                return std::nullopt;
            std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256,
                               '\0');
            const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
            if (n < 0 || static_cast<std::size_t>(n) == target.size())
                return std::nullopt;
            target.resize(static_cast<std::size_t>(n));
            const std::size_t slash = path.rfind('/');
            const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
            path = !target.empty() && target.front() == '/' ? target : parent + "/" + target;
            ++links;
            continue;
        }
        const std::size_t slash = path.rfind('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        if (last == "." || last == "..")
            return std::nullopt;
        if (!last.empty())
            rest = "/" + last + rest;
        path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }
    return std::nullopt;
}

bool liesIn(const std::string& real, const std::string& folder) {
    if (folder == "/")
        return true;
    return real.compare(0, folder.size(), folder) == 0 &&
           (real.size() == folder.size() || real[folder.size()] == '/');
}

std::string outsideMessage(const std::string& relative) {
    return "Die Datei \"" + relative +
           "\" liegt außerhalb des Kartei-Ordners und wird nicht verwendet.";
}

} // namespace

std::string mediaPath(std::string_view cardName, Medium medium, Side side) {
    const char* folder = "";
    const char* stem = "";
    const char* extension = "";
    switch (medium) {
    case Medium::Picture:
        folder = "bitmaps/", stem = "bild", extension = ".png";
        break;
    case Medium::Metafile:
        folder = "metafiles/", stem = "meta", extension = ".emf";
        break;
    case Medium::Text:
        folder = "texte/", stem = "text", extension = ".txt";
        break;
    case Medium::Sound:
        folder = "klaenge/", stem = "sound", extension = ".mp3";
        break;
    }
    std::string path = folder;
    path += cardName;
    path += stem;
    path += side == Side::Front ? '1' : '2';
    path += extension;
    return path;
}

std::string dictationFolder(std::string_view cardName) {
    return "klaenge/diktat" + std::string(cardName);
}

std::string normalizeMediaPath(std::string_view stored) {
    std::string path(stored);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

MediaFilePath resolveMediaPath(std::string_view folder, std::string_view stored) {
    MediaFilePath media;
    if (stored.empty())
        return media;
    media.relative = cp1252ToUtf8(normalizeMediaPath(stored));
    if (!isContainedRelativePath(stored) || stored.find('\0') != std::string_view::npos) {
        media.refusal = outsideMessage(media.relative);
        return media;
    }
    std::string path(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += media.relative;
    // The file system is asked now; a link put in place between this look and
    // the open that follows is not seen. That window is one call long, and only
    // someone who may write into the card file folder could use it.
    const auto root = realLocation(folder.empty() ? "." : std::string(folder));
    if (root) {
        const auto real = realLocation(path);
        if (real && !liesIn(*real, *root)) {
            media.refusal = outsideMessage(media.relative);
            return media;
        }
    }
    media.path = std::move(path);
    return media;
}

bool isContainedRelativePath(std::string_view path) {
    std::string p = normalizeMediaPath(path);
    if (p.empty() || p.front() == '/')
        return false;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t slash = p.find('/', start);
        std::string_view part = std::string_view(p).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

bool isPlainFolderName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace vokabrix
