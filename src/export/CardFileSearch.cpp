/*
 * Searches one folder level without descending: one search picks the card file by its ending, the
 * other asks whether anything but sub-folders is there. A failing directory walk is not reported;
 * it ends the loop, so a folder that cannot be read looks like an empty one.
 */
#include "export/CardFileSearch.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace vokabrix {
namespace fs = std::filesystem;

namespace {

bool endsWithLrn(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string ending = name.substr(name.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".lrn";
}

} // namespace

std::optional<std::string> findTopLevelCardFile(const std::string& folder) {
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // The names compare byte by byte, so "B.lrn" comes before "a.LRN".
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        if (endsWithLrn(name))
            return (fs::path(folder) / name).string();
    return std::nullopt;
}

bool folderHoldsFiles(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError))
            return true;
    }
    return false;
}

} // namespace vokabrix
