#include "app/FolderCopy.h"

#include <vector>

namespace vokabrix::app {
namespace fs = std::filesystem;
namespace {

void copyEntries(const fs::path& from, const fs::path& to, const fs::path& target) {
    std::error_code ec;
    // The listing is taken first: the copy may add entries below from.
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);

    for (const auto& entry : entries) {
        const fs::path source = entry.path();
        const fs::path dest = to / source.filename();
        if (fs::equivalent(source, target, ec))
            continue; // the folder being filled
        if (entry.is_symlink(ec)) {
            // A link is copied as a link, never as the file it leads to: a
            // file outside the merged folder does not become one inside.
            fs::remove(dest, ec);
            fs::copy_symlink(source, dest, ec);
        } else if (entry.is_directory(ec)) {
            fs::create_directory(dest, ec);
            copyEntries(source, dest, target);
        } else {
            fs::copy_file(source, dest, fs::copy_options::overwrite_existing, ec);
        }
    }
}

} // namespace

bool copyFolderTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return false;
    if (!fs::is_directory(to, ec))
        fs::create_directories(to, ec);
    copyEntries(from, to, to);
    return true;
}

} // namespace vokabrix::app
