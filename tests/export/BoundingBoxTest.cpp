// The bounding-box file beside a picture reads the picture's size through the
// file gate: what the program refuses to show gets no box.

#include "ExportTestSupport.h"

#include "export/BoundingBox.h"
#include "support/LargePng.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vokabrix::test {
namespace {

namespace fs = std::filesystem;

TEST(BoundingBox, OnlyPicturesTheProgramShowsGetABox) {
    TempFolder dir;
    fs::create_directories(dir / "bitmaps");
    ASSERT_TRUE(writeLargePng((dir / "bitmaps/1bild1.png").string(), 20000, 1250));
    ASSERT_TRUE(writeLargePng((dir / "bitmaps/2bild1.png").string(), 20000, 20000));
    ASSERT_EQ(::mkfifo((dir / "bitmaps/3bild1.png").c_str(), 0600), 0);
    // A picture read through a link to a folder of the card file folder: the
    // box is not written through it.
    ASSERT_TRUE(writeLargePng((dir / "bitmaps/4bild1.png").string(), 20, 10));
    fs::create_directory_symlink("bitmaps", dir / "innen");
    struct Case {
        const char* picture;
        const char* box; // nullptr: none
    };
    const Case cases[] = {{"bitmaps/1bild1.png", "%%BoundingBox: 0 0 20000 1250\n"},
                          {"bitmaps/2bild1.png", nullptr},
                          {"bitmaps/3bild1.png", nullptr},
                          {"innen/4bild1.png", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(writeBoundingBox(dir.path().string(), c.picture), c.box != nullptr);
        fs::path box = dir / c.picture;
        box.replace_extension(".bb");
        EXPECT_EQ(fs::exists(box), c.box != nullptr);
        if (c.box) {
            EXPECT_EQ(readBytes(box), c.box);
        }
    }
}

} // namespace
} // namespace vokabrix::test
