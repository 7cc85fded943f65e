#include "model/MediaPaths.h"

#include "common/MediaFile.h"

#include <algorithm>

namespace vokabrix {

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

std::string resolveMediaPath(std::string_view folder, std::string_view stored) {
    return resolveInFolder(folder, stored);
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
