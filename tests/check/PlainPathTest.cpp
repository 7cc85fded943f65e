// The plain form that "Pfade vereinheitlichen" writes for a stored media path.

#include "check/PlainPath.h"

#include <gtest/gtest.h>

namespace vokabrix::check {
namespace {

// A path that leads into the folder, under either of its spellings, becomes relative to it with
// forward slashes. One that ends outside, or at the folder itself, gives nullopt. A path with a
// drive letter stays absolute and only has its slashes turned.
TEST(PlainPath, OtherSpellingsOfAFileInTheFolderBecomeItsPlainForm) {
    const std::string folder = "/home/lerner/Vokabeln";
    const std::string linked = "/mnt/platte/Vokabeln"; // the same folder, resolved
    // \xDC stands apart from bungen because b is a hex digit and would be read into the escape.
    // Vokabeln2 begins like the folder but is another one, so comparing prefixes is not enough.
    struct Case {
        const char* stored;
        std::optional<std::string> plain;
    } cases[] = {
        {"bitmaps/7bild1.png", "bitmaps/7bild1.png"},
        {"\xDC"
         "bungen/bitmaps/7bild1.png",
         "\xDC"
         "bungen/bitmaps/7bild1.png"},
        {"bitmaps\\7bild1.png", "bitmaps/7bild1.png"},
        {"\xDC"
         "bungen/klaenge\\diktat7\\sound0.mp3",
         "\xDC"
         "bungen/klaenge/diktat7/sound0.mp3"},
        {"./texte//7text1.txt", "texte/7text1.txt"},
        {"texte/../bitmaps/7bild1.png", "bitmaps/7bild1.png"},
        {"../Vokabeln/bitmaps/7bild1.png", "bitmaps/7bild1.png"},
        {"/home/lerner/Vokabeln/bitmaps/7bild1.png", "bitmaps/7bild1.png"},
        {"/mnt/platte/Vokabeln/klaenge/7sound1.mp3", "klaenge/7sound1.mp3"},
        {"/home/lerner/Vokabeln2/bitmaps/7bild1.png", std::nullopt},
        {"../Andere/bitmaps/7bild1.png", std::nullopt},
        {"bitmaps/../../x.png", std::nullopt},
        {"C:\\Vokabeln\\bitmaps\\7bild1.png", "C:/Vokabeln/bitmaps/7bild1.png"},
        {"/etc/passwd", std::nullopt},
        {".", std::nullopt},
        {"bitmaps/..", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(plainMediaPath(c.stored, {folder, linked}), c.plain);
    }
    // The length keeps the zero byte in the view: 8 + 1 + 1 + 5 = 15.
    EXPECT_EQ(plainMediaPath(std::string_view("bitmaps/a\0b.png", 15), {folder}), std::nullopt);
}

} // namespace
} // namespace vokabrix::check
