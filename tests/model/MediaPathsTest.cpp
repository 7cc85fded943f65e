#include "model/MediaPaths.h"

#include <gtest/gtest.h>

using namespace vokabrix;

TEST(MediaPaths, GeneratedNames) {
    EXPECT_EQ(mediaPath("7", Medium::Picture, Side::Front), "bitmaps/7bild1.png");
    EXPECT_EQ(mediaPath("7", Medium::Picture, Side::Back), "bitmaps/7bild2.png");
    EXPECT_EQ(mediaPath("7", Medium::Metafile, Side::Front), "metafiles/7meta1.emf");
    EXPECT_EQ(mediaPath("x y", Medium::Text, Side::Back), "texte/x ytext2.txt");
    EXPECT_EQ(mediaPath("12", Medium::Sound, Side::Front), "klaenge/12sound1.mp3");
    EXPECT_EQ(dictationFolder("3"), "klaenge/diktat3");
}

TEST(MediaPaths, Resolution) {
    EXPECT_EQ(resolveMediaPath("/k", "bitmaps/1bild1.png"), "/k/bitmaps/1bild1.png");
    EXPECT_EQ(resolveMediaPath("/k/", "abc\\bitmaps\\1bild1.png"), "/k/abc/bitmaps/1bild1.png");
    EXPECT_EQ(resolveMediaPath("/k", ""), "");
    EXPECT_EQ(resolveMediaPath("", "a\\b"), "a/b");
}

TEST(MediaPaths, Containment) {
    EXPECT_TRUE(isContainedRelativePath("bitmaps/1.png"));
    EXPECT_TRUE(isContainedRelativePath("a..b/c"));
    EXPECT_FALSE(isContainedRelativePath("../x"));
    EXPECT_FALSE(isContainedRelativePath("a\\..\\..\\x"));
    EXPECT_FALSE(isContainedRelativePath("/etc/passwd"));
    EXPECT_FALSE(isContainedRelativePath(""));
    EXPECT_TRUE(isPlainFolderName("Vokabeln"));
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/"})
        EXPECT_FALSE(isPlainFolderName(bad)) << bad;
}
