/*
 * Checks how media files are named and how a path stored in a card is turned into a file name
 * below the card file's folder. Resolving yields the normalised relative path, the full path and,
 * if the file would lie outside the folder, a refusal message with an empty full path. The cases
 * cover plain text rules first (separators, character set, parent steps) and then real symbolic
 * links in a temporary folder. Refusal and an empty stored path are different results, although
 * both leave the full path empty.
 */
#include "model/MediaPaths.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vokabrix;
namespace fs = std::filesystem;

TEST(MediaPaths, GeneratedNames) {
    // The name is built from folder, card name, kind and side, where 1 is the front and 2 the
    // back. The card name goes in unchanged, blanks included.
    EXPECT_EQ(mediaPath("7", Medium::Picture, Side::Front), "bitmaps/7bild1.png");
    EXPECT_EQ(mediaPath("7", Medium::Picture, Side::Back), "bitmaps/7bild2.png");
    EXPECT_EQ(mediaPath("7", Medium::Metafile, Side::Front), "metafiles/7meta1.emf");
    EXPECT_EQ(mediaPath("x y", Medium::Text, Side::Back), "texte/x ytext2.txt");
    EXPECT_EQ(mediaPath("12", Medium::Sound, Side::Front), "klaenge/12sound1.mp3");
    EXPECT_EQ(dictationFolder("3"), "klaenge/diktat3");
}

TEST(MediaPaths, StoredPathsBecomeFileNamesBelowTheFolder) {
    struct Case {
        const char* folder;
        const char* stored;
        const char* relative;
        const char* path; // empty: refused or nothing named
        bool refused;
    };
    // Literals are split after some hex escapes because C++ reads as many hex digits as follow:
    // the b of "bungen" or the e after \xDF would otherwise become part of the escape. In
    // "bitmaps/../../x.png" the first parent step only returns to the folder, and the second one
    // leaves it.
    const Case cases[] = {
        {"/k", "bitmaps/1bild1.png", "bitmaps/1bild1.png", "/k/bitmaps/1bild1.png", false},
        {"/k/", "abc\\bitmaps\\1bild1.png", "abc/bitmaps/1bild1.png", "/k/abc/bitmaps/1bild1.png",
         false},
        {"/k", "klaenge\\diktat7\\s.mp3", "klaenge/diktat7/s.mp3", "/k/klaenge/diktat7/s.mp3",
         false},
        {"", "a\\b", "a/b", "a/b", false},
        {"/k", "", "", "", false},
        // A merge prefix with an umlaut: Windows-1252 in the card, UTF-8 on disk.
        {"/k",
         "\xDC"
         "bungen/bitmaps/7bild1.png",
         "\xC3\x9C"
         "bungen/bitmaps/7bild1.png",
         "/k/\xC3\x9C"
         "bungen/bitmaps/7bild1.png",
         false},
        {"/k",
         "texte/Stra\xDF"
         "e\x80.txt",
         "texte/Stra\xC3\x9F"
         "e\xE2\x82\xAC.txt",
         "/k/texte/Stra\xC3\x9F"
         "e\xE2\x82\xAC.txt",
         false},
        {"/k", "/etc/passwd", "/etc/passwd", "", true},
        {"/k", "\\etc\\passwd", "/etc/passwd", "", true},
        {"/k", "../../../../etc/passwd", "../../../../etc/passwd", "", true},
        {"/k", "..\\..\\..\\..\\etc\\passwd", "../../../../etc/passwd", "", true},
        {"/k", "bitmaps/../../x.png", "bitmaps/../../x.png", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const MediaFilePath media = resolveMediaPath(c.folder, c.stored);
        EXPECT_EQ(media.relative, c.relative);
        EXPECT_EQ(media.path, c.path);
        EXPECT_EQ(media.refused(), c.refused);
        if (c.refused) {
            // The message quotes the normalised path, with forward slashes and in UTF-8, not the
            // bytes stored in the card.
            EXPECT_EQ(media.refusal, "Die Datei \"" + std::string(c.relative) +
                                         "\" liegt außerhalb des Kartei-Ordners und wird nicht "
                                         "verwendet.");
        }
    }
    // The explicit length carries the view past the embedded NUL, where a C string would end at
    // "texte/a". The two parent steps only undo "a" and "texte", so it is the NUL that gets this
    // path refused.
    const MediaFilePath nul = resolveMediaPath("/k", std::string_view("texte/a\0/../../x", 17));
    EXPECT_TRUE(nul.refused());
}

// Symbolic links are followed as the file system does: one that leads out of
// the folder refuses the path, also for a file that is not there yet.
TEST(MediaPaths, SymbolicLinksThatLeaveTheFolderAreRefused) {
    test::TempFolder dir;
    const fs::path folder = dir.path() / "Kartei";
    const fs::path outside = dir.path() / "draussen";
    for (const fs::path& p : {folder / "bitmaps", folder / "texte", outside})
        fs::create_directories(p);
    dir.write("draussen/geheim.txt", "geheim");
    dir.write("Kartei/texte/1text1.txt", "eigen");
    fs::create_symlink(outside / "geheim.txt", folder / "texte/absolut.txt");
    // A relative target counts from the directory of the link: two steps up from Kartei/texte is
    // the temporary folder, which holds draussen.
    fs::create_symlink("../../draussen/geheim.txt", folder / "texte/relativ.txt");
    fs::create_symlink(outside / "fehlt.txt", folder / "texte/insleere.txt");
    fs::create_symlink(outside, folder / "klaenge");
    fs::create_symlink("1text1.txt", folder / "texte/innen.txt");
    fs::create_symlink("../texte", folder / "bitmaps/texte");
    // A link to itself never resolves to a place outside, so the path is accepted and only opening
    // the file fails.
    fs::create_symlink("schleife", folder / "texte/schleife");
    // A second way to name the same folder. Its files must not count as outside just because the
    // folder itself is reached through a link.
    fs::create_symlink(folder, dir.path() / "Verknuepfung");

    struct Case {
        const char* stored;
        bool refused;
    };
    const Case cases[] = {
        {"texte/absolut.txt", true},
        {"texte/relativ.txt", true},
        {"texte/insleere.txt", true},  // leads nowhere, outside
        {"klaenge/1sound1.mp3", true}, // a new file in a folder outside
        {"klaenge", true},
        {"texte/innen.txt", false}, // stays inside
        {"bitmaps/texte/1text1.txt", false},
        {"texte/2text1.txt", false},    // not there yet
        {"neu/tief/2text1.txt", false}, // nor its folders
        {"texte/schleife", false},      // cannot be opened either
    };
    for (const std::string& root : {folder.string(), (dir.path() / "Verknuepfung").string()})
        for (const Case& c : cases) {
            SCOPED_TRACE(root + " " + c.stored);
            const MediaFilePath media = resolveMediaPath(root, c.stored);
            EXPECT_EQ(media.refused(), c.refused) << media.refusal;
            EXPECT_EQ(media.path.empty(), c.refused);
            if (!c.refused) {
                // The accepted path keeps the root and the stored name as they were given; links
                // are followed for the check but not written into the result.
                EXPECT_EQ(media.path, root + "/" + c.stored);
            }
        }

    // Relative to the working directory when no folder is given.
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process, so it is put back below, before the
    // temporary folder goes away and other tests run.
    fs::current_path(folder);
    EXPECT_TRUE(resolveMediaPath("", "texte/absolut.txt").refused());
    EXPECT_EQ(resolveMediaPath("", "texte/innen.txt").path, "texte/innen.txt");
    fs::current_path(before);
}

TEST(MediaPaths, Containment) {
    EXPECT_TRUE(isContainedRelativePath("bitmaps/1.png"));
    // Two dots inside a name are not a parent step; only a component that consists of them is.
    EXPECT_TRUE(isContainedRelativePath("a..b/c"));
    EXPECT_FALSE(isContainedRelativePath("../x"));
    // Backslashes separate components too: the first parent step undoes "a", the second leaves the
    // folder.
    EXPECT_FALSE(isContainedRelativePath("a\\..\\..\\x"));
    EXPECT_FALSE(isContainedRelativePath("/etc/passwd"));
    EXPECT_FALSE(isContainedRelativePath(""));
    EXPECT_TRUE(isPlainFolderName("Vokabeln"));
    // A plain folder name is a single component, so separators of either kind and the two dot
    // names are rejected.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/"})
        EXPECT_FALSE(isPlainFolderName(bad)) << bad;
}
