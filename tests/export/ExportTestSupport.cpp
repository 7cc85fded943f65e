/*
 * Gives the export tests a temporary folder that lives as long as its object, and helpers to fill
 * it and read it back. writeBytes and makePng create the parent folders first, so a test can name
 * a nested path straight away. describeTree turns a folder into one string, so two trees can be
 * compared with a single check.
 */
#include "ExportTestSupport.h"

#include "common/ProcessRunner.h"

#include <stdlib.h>

#include <fstream>
#include <map>
#include <sstream>

namespace vokabrix::test {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vokabrix-export-XXXXXX").string();
    // mkdtemp writes the final name into the string. If it fails, path_ stays empty and the
    // destructor removes nothing.
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
}

TempFolder::~TempFolder() {
    // The overloads with an error code do not throw on file errors, which would end the process if
    // it happened in a destructor.
    std::error_code ec;
    if (!path_.empty()) {
        // Tests may leave read-only folders behind.
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        // Comes after the loop above, because entries cannot be deleted from a folder without
        // write permission. Links are removed themselves, not what they point to.
        fs::remove_all(path_, ec);
    }
}

void writeBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool makePng(const fs::path& path, int width, int height) {
    fs::create_directories(path.parent_path());
    ProcessOptions options;
    options.timeout = std::chrono::seconds(60);
    const auto result = processRunner().run({"convert", "-size",
                                             std::to_string(width) + "x" + std::to_string(height),
                                             "gradient:red-blue", "PNG24:" + path.string()},
                                            options);
    // A successful exit is not enough; the file must also be there.
    return result.succeeded() && fs::is_regular_file(path);
}

std::string describeTree(const fs::path& folder) {
    // The folder iterator promises no order; the map sorts by name, so equal trees give equal
    // strings.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Relative names keep the random name of a temporary folder out of the text.
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        files[name] = entry.is_directory() ? std::string("<folder>") : readBytes(entry.path());
    }
    std::string out;
    for (const auto& [name, bytes] : files)
        out += name + " (" + std::to_string(bytes.size()) + "): " + bytes + "\n";
    return out;
}

} // namespace vokabrix::test
