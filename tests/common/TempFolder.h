/*
 * Gives a test a place for its files and the means to fill and read them byte for byte.
 */
#pragma once

// A fresh folder per test below the system's temporary folder, removed afterwards.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace vokabrix::test {

class TempFolder {
public:
    TempFolder() {
        // The pid separates test programs running at once, the counter the folders within one.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("vokabrix-safety-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A killed run leaves its folder behind, and pids are reused.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code remove_all reports failure without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string p = file(name);
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string, like an empty file.
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace vokabrix::test
