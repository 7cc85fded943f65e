#pragma once

// What the word list tests share: a fresh folder per test, removed afterwards,
// and reading and writing files in it.

#include "common/AtomicFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vokabrix::wordlist {

namespace fs = std::filesystem;

inline std::string fileBytes(const fs::path& path) {
    std::string bytes;
    readWholeFile(path.string(), bytes);
    return bytes;
}

inline void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

class WordListTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vokabrix-words-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A card file folder below the root with its media folders.
    fs::path cardFolder(const std::string& name) const {
        const fs::path folder = root_ / name;
        for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
            fs::create_directories(folder / sub);
        return folder;
    }

    fs::path root_;
};

} // namespace vokabrix::wordlist
