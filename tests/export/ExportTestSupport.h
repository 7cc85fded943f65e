#pragma once

// Temporary folders and files for the export tests.

#include <filesystem>
#include <string>
#include <string_view>

namespace vokabrix::test {

// A fresh folder below the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes bytes to path, making its folders.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);
std::string readBytes(const std::filesystem::path& path);

// A real PNG of that size, drawn by ImageMagick.
bool makePng(const std::filesystem::path& path, int width, int height);

// Every file below folder (relative path, "/" separated) with its bytes.
std::string describeTree(const std::filesystem::path& folder);

} // namespace vokabrix::test
