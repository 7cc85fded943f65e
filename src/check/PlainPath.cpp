/*
 * Brings a stored media path into the folder-relative form by text alone: folder and path are both
 * normalized as absolute paths, then the folder's prefix is cut off. The comparison runs in UTF-8,
 * and the remainder goes back to Windows-1252 at the end. The first folder that yields a result
 * wins.
 */
#include "check/PlainPath.h"

#include "common/Cp1252.h"
#include "model/MediaPaths.h"

#include <vector>

namespace vokabrix::check {

std::string lexicallyNormal(std::string_view absolute) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The bound includes size(), so the part after the last slash, even an empty one, is handled
    // before start passes the end.
    while (start <= absolute.size()) {
        std::size_t slash = absolute.find('/', start);
        if (slash == std::string_view::npos)
            slash = absolute.size();
        const std::string_view part = absolute.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? std::string("/") : out;
}

std::optional<std::string> plainMediaPath(std::string_view stored,
                                          std::initializer_list<std::string_view> folders) {
    if (stored.empty() || stored.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string path = cp1252ToUtf8(normalizeMediaPath(stored));
    for (std::string_view folder : folders) {
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::string base = lexicallyNormal(folder);
        const std::string whole = lexicallyNormal(path.front() == '/' ? path : base + "/" + path);
        // The closing slash keeps "/k/kartei2/a.png" from matching "/k/kartei"; the folder itself
        // is shorter than the prefix and fails too.
        const std::string prefix = base == "/" ? base : base + "/";
        if (whole.size() <= prefix.size() || whole.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (auto bytes = utf8ToCp1252(whole.substr(prefix.size())))
            return bytes;
    }
    return std::nullopt;
}

} // namespace vokabrix::check
