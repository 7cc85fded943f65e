// Media files a card names that are no plain files, and gap positions at the
// edge of their range: the card view reports and goes on, it never hangs.

#include "CardViewFixture.h"

#include "display/CardText.h"
#include "editing/imagezoomer.h"
#include "editing/wxImageDisplay.h"
#include "model/MediaPaths.h"
#include "support/LargePng.h"

#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace vokabrix::display::test {
namespace {

namespace fs = std::filesystem;

// A plain card is shown first so that the text view has known content. The pipe of the second card
// must leave "Vorher" standing, which also shows that its text was never replaced by something
// read from the pipe.
TEST_F(CardViewTest, MediaThatAreNoRegularFilesAreRefusedWithoutHanging) {
    writeMedia("texte/vorher.txt", "Vorher");
    Karte before;
    before.textVorne = "texte/vorher.txt";
    show(before, 0);

    // Opening a pipe for reading blocks until a writer comes, and none does here. A view that
    // opened one of these would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder + "/texte/pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder + "/metafiles/pipe.emf").c_str(), 0600), 0);
    // A link to a device outside the folder is not even opened.
    fs::create_symlink("/dev/zero", folder + "/bitmaps/null.png");
    // All three media sit on the front, so one call of show has to get past three refusals and
    // still fill the table from frage.
    Karte card;
    card.bildVorne = "bitmaps/null.png";
    card.metaVorne = "metafiles\\pipe.emf";
    card.textVorne = "texte/pipe.txt";
    card.frage = {"Frage"};
    show(card, 0);

    // The checks by index rely on the order picture, metafile, text. The link is refused for where
    // it leads, the two pipes for what they are.
    const auto errors = prompter.texts_of("error");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_TRUE(errors[0].Contains("null.png")) << errors[0];
    EXPECT_TRUE(errors[0].Contains(wxString::FromUTF8("außerhalb des Kartei-Ordners")))
        << errors[0];
    EXPECT_TRUE(errors[1].Contains("pipe.emf")) << errors[1];
    EXPECT_TRUE(errors[1].Contains("ist eine Pipe")) << errors[1];
    EXPECT_TRUE(errors[2].Contains("pipe.txt")) << errors[2];
    EXPECT_TRUE(errors[2].Contains("ist eine Pipe")) << errors[2];
    EXPECT_EQ(view->textView()->GetValue(), "Vorher");
    EXPECT_EQ(view->table()->GetCellValue(0, 0), "Frage");
}

// Reads stay inside the card file folder: a path that leaves it, by name or
// through a symbolic link, shows the missing-media placeholder and says why.
TEST_F(CardViewTest, MediaOutsideTheCardFileFolderAreNotRead) {
    using vokabrix::test::RealFiles;
    // The files outside really exist, so a refusal cannot be mistaken for a file that is merely
    // missing.
    const fs::path beside = fs::path(folder).parent_path(); // holds the real files
    const std::string png = fs::path(RealFiles::get().png).filename().string();
    const std::string emf = fs::path(RealFiles::get().emfHalves).filename().string();
    vokabrix::test::writeBytes((beside / "geheim.txt").string(), "geheim");
    vokabrix::test::writeBytes((beside / "geheim.mp3").string(), "mp3");
    fs::create_symlink(beside / png, folder + "/bitmaps/link.png");
    fs::create_symlink(beside / emf, folder + "/metafiles/link.emf");
    // A relative link target counts from the link's own folder: from texte, "../../" leads to the
    // parent of the card file folder, where geheim.txt lies.
    fs::create_symlink("../../geheim.txt", folder + "/texte/link.txt");
    // Here a folder in the middle of the path is the link, while the last part is a regular file.
    // Checking the last part alone would let it through.
    fs::create_symlink(beside, folder + "/klaenge/ordner");

    struct Case {
        Medium medium;
        std::string stored;
        std::string shown; // the path the placeholder and the message name
    };
    // Backslashes in a stored path act as separators and are shown as slashes:
    // "..\..\..\..\etc\group" is named "../../../../etc/group".
    const Case cases[] = {
        {Medium::Picture, RealFiles::get().png, RealFiles::get().png},
        {Medium::Picture, "..\\" + emf, "../" + emf},
        {Medium::Picture, "bitmaps/link.png", "bitmaps/link.png"},
        {Medium::Metafile, "metafiles\\link.emf", "metafiles/link.emf"},
        {Medium::Text, "/etc/passwd", "/etc/passwd"},
        {Medium::Text, "../../../../etc/hostname", "../../../../etc/hostname"},
        {Medium::Text, "..\\..\\..\\..\\etc\\group", "../../../../etc/group"},
        {Medium::Text, "texte/link.txt", "texte/link.txt"},
        {Medium::Sound, "klaenge/ordner/geheim.mp3", "klaenge/ordner/geheim.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The sound log is emptied for each case, but the prompter keeps its messages: the newest
        // error is therefore the last one, and the count after the loop covers all cases.
        sound.log.calls.clear();
        // The conditional below yields the field itself, not a copy, so the path lands in one of
        // the four fields and the others stay empty.
        Karte card;
        (c.medium == Medium::Picture    ? card.bildVorne
         : c.medium == Medium::Metafile ? card.metaVorne
         : c.medium == Medium::Text     ? card.textVorne
                                        : card.soundVorne) = c.stored;
        show(card, 0);
        const auto errors = prompter.texts_of("error");
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), wxString::FromUTF8("Die Datei \"" + c.shown +
                                                    "\" liegt außerhalb des Kartei-Ordners und "
                                                    "wird nicht verwendet."));
        const wxString missing = "Datei fehlt:\n" + wxString::FromUTF8(c.shown);
        // For a picture or a metafile the placeholder is itself a bitmap; its grey at pixel (3, 3)
        // tells it from the real image.
        if (c.medium == Medium::Picture || c.medium == Medium::Metafile) {
            const auto* display = view->pictureView()->display();
            ASSERT_TRUE(display->hasBitmap);
            const wxImage shown = display->bitmap.ConvertToImage();
            EXPECT_EQ(wxColour(shown.GetRed(3, 3), shown.GetGreen(3, 3), shown.GetBlue(3, 3)),
                      wxColour(200, 200, 200));
        } else if (c.medium == Medium::Text) {
            EXPECT_EQ(view->textView()->GetValue(), missing);
        } else {
            // "stop" as the sole call means that the refused sound was neither loaded nor played.
            EXPECT_FALSE(view->soundPlayer()->IsEnabled());
            EXPECT_EQ(view->missingSound()->GetLabel(), missing);
            EXPECT_EQ(sound.log.calls, std::vector<std::string>{"stop"});
        }
    }
    // One error a card: no refused path is reported twice.
    EXPECT_EQ(prompter.texts_of("error").size(), std::size(cases));
}

TEST_F(CardViewTest, AGapStartAtTheEndOfItsRangeGivesAUsableScrollTarget) {
    writeMedia("texte/1text1.txt", "kurzer Text");
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t start;
        long target;
    };
    // The target is the start plus 2, held between 0 and the largest 32-bit value: 5 gives 7, -1
    // gives 1, -2 gives 0. The largest value less 2 still fits exactly; the two starts above it
    // are held at the limit.
    const Case cases[] = {
        {5, 7}, {kMax, kMax}, {kMax - 1, kMax}, {kMax - 2, kMax}, {-1, 1}, {-2, 0}, {kMin, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(clozeScrollTarget(c.start), c.target);
        Karte card;
        card.textVorne = "texte/1text1.txt";
        // The gap is one character long, except at the largest start, where adding 1 would
        // overflow a signed integer; there it ends where it starts.
        card.luecken = {{c.start, c.start == kMax ? kMax : c.start + 1, false}};
        show(card, 0);
        EXPECT_EQ(view->scrollTarget(), c.target);
    }
}

TEST_F(CardViewTest, APictureAboveThePixelLimitIsNamedWithItsSizeAndNotDecoded) {
    // 20000 x 20000 pixels in a few dozen kilobytes; decoded, 1.2 GB.
    ASSERT_TRUE(vokabrix::test::writeLargePng(folder + "/bitmaps/gross.png", 20000, 20000));
    Karte card;
    card.bildVorne = "bitmaps/gross.png";
    card.frage = {"Frage"};
    show(card, 0);
    // A side of 20000 is still allowed, but 20000 × 20000 makes 400 million pixels, far above the
    // 25 million. It is the total that refuses this picture.
    EXPECT_EQ(prompter.texts_of("error"),
              std::vector<wxString>{wxString::FromUTF8(
                  "Das Bild \"" + folder +
                  "/bitmaps/gross.png\" ist zu groß: 20000 × 20000 Pixel (höchstens 25 "
                  "Millionen Pixel und 20000 Pixel je Seite).")});
    // Unlike a path outside the folder, a picture that is too large leaves no placeholder bitmap.
    EXPECT_FALSE(view->pictureView()->display()->bitmap.IsOk());
    EXPECT_EQ(view->table()->GetCellValue(0, 0), "Frage");
}

} // namespace
} // namespace vokabrix::display::test
