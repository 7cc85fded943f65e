// The card entry with the real typesetter and rasteriser (texlive, ghostscript).

#include "RealFiles.h"
#include "ScreenGrab.h"

#include "editing/core/PdfLatexRenderer.h"
#include "editing/karteneingabe_neu2.h"
#include "editing/textloader.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace vokabrix::editing {
namespace {

using namespace vokabrix::test;
namespace fs = std::filesystem;

// The frame the program installs, as a file of the source tree.
std::string frame() {
    // Adjacent string literals are joined at compile time, so VOKABRIX_SOURCE_DIR has to be a
    // quoted path, and the source tree must still be there when the test runs.
    return readBytes(VOKABRIX_SOURCE_DIR "/data/latex/default.tex");
}

bool isInk(Colour c) {
    // All three channels must lie below 100, so black strokes count while pale, smoothed edges do
    // not: (90, 90, 90) is ink, (90, 90, 120) is not.
    return c.r < 100 && c.g < 100 && c.b < 100;
}

class LatexRealTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder named after the running test keeps the pictures apart, since several tests
        // write bitmaps/1bild1.png and others check that a file is absent.
        folder = RealFiles::get().folder + "/latex-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        // The dialog gets only the address of the fixture's renderer, so the renderer has to
        // outlive the dialog's last makeCard().
        dialog = new karteneingabe_neu2(hostFrame(wxSize(300, 200)), {}, wxString::FromUTF8(folder),
                                        nullptr, &renderer);
    }
    void TearDown() override { dialog->Destroy(); }
    // Fills in the front side as a user would and returns the finished card. Clearing first lets
    // one test make several cards. The name becomes the start of the file names: "2" leads to
    // texte/2text1.txt and bitmaps/2bild1.png.
    Karte makeFront(const char* name, const char* text) {
        dialog->clearForNextCard();
        dialog->setCardName(name);
        dialog->text(0)->setLatex(true);
        // ChangeValue() sets the text without sending a text event, unlike SetValue(), so no
        // change handler runs here.
        dialog->text(0)->textCtrl()->ChangeValue(wxString::FromUTF8(text));
        return dialog->makeCard();
    }
    std::string file(const std::string& relative) const { return folder + "/" + relative; }

    ScriptedPrompter prompter;
    PdfLatexRenderer renderer{processRunner(), frame()};
    karteneingabe_neu2* dialog = nullptr;
    std::string folder;
};

TEST_F(LatexRealTest, AFormulaWithUmlautsBecomesAPicture) {
    const Karte card = makeFront("1", "Größe: $\\sqrt{a^2+b^2}$ äöü");
    ASSERT_TRUE(prompter.texts_of("error").empty()) << prompter.texts_of("error")[0];
    EXPECT_EQ(card.bildVorne, "bitmaps/1bild1.png");
    // The UTF-8 input is stored with one byte per umlaut: ö arrives as C3 B6 and is written as F6.
    // The literal is split after \xDF because the following "e" is a hex digit and would otherwise
    // become part of the escape.
    EXPECT_EQ(readBytes(file("texte/1text1.txt")), "Gr\xF6\xDF"
                                                   "e: $\\sqrt{a^2+b^2}$ \xE4\xF6\xFC");
    EXPECT_TRUE(fs::exists(file("default.tex")));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(file(card.bildVorne)), wxBITMAP_TYPE_PNG));
    EXPECT_GT(image.GetWidth(), 50);
    // Exact pixels depend on the installed fonts, so the test only asks for enough dark ones to
    // rule out an empty page.
    EXPECT_GT(countPixels(image, wxRect(image.GetSize()), isInk), 100);
}

TEST_F(LatexRealTest, ALatexErrorNamesTheLogLineAndLeavesNoStalePicture) {
    ASSERT_EQ(makeFront("1", "$x$").bildVorne, "bitmaps/1bild1.png");
    // The first card must leave its temp.png behind, or the later check that it is gone would
    // prove nothing.
    ASSERT_TRUE(fs::exists(file("temp.png")));

    const Karte card = makeFront("2", "\\undefinedmacro $x$");
    EXPECT_EQ(card.bildVorne, "");
    EXPECT_FALSE(fs::exists(file("bitmaps/2bild1.png")));
    // Had the old temp.png survived the failed run, card 2 could have been given the formula of
    // card 1.
    EXPECT_FALSE(fs::exists(file("temp.png")));
    // The text is kept although its picture failed; only the picture path stays empty.
    EXPECT_EQ(card.textVorne, "texte/2text1.txt");
    ASSERT_EQ(prompter.texts_of("error").size(), 1u);
    const wxString message = prompter.texts_of("error")[0];
    EXPECT_TRUE(message.Contains("! Undefined control sequence.")) << message;
    EXPECT_TRUE(message.Contains("Vorderseite")) << message;
}

// Links left at the names of the working files lead nowhere: the typesetter's
// and the rasteriser's outputs never go through them.
TEST_F(LatexRealTest, TheWorkingFilesNeverGoThroughALink) {
    const std::string outside = folder + "-draussen";
    fs::create_directories(outside);
    const char* names[] = {"temp.tex", "default.aux", "default.log", "default.pdf", "temp.png"};
    for (const char* name : names) {
        // The targets hold known bytes, so a write through a link would show up as changed
        // content.
        writeBytes(outside + "/" + name, "bleibt");
        fs::create_symlink(outside + "/" + name, file(name));
    }
    const Karte card = makeFront("1", "$x$");
    EXPECT_TRUE(prompter.texts_of("error").empty());
    EXPECT_EQ(card.bildVorne, "bitmaps/1bild1.png");
    for (const char* name : names) {
        EXPECT_EQ(readBytes(outside + "/" + name), "bleibt") << name;
        // This holds both when the link was replaced by a real file and when it was simply
        // removed.
        EXPECT_FALSE(fs::is_symlink(file(name))) << name;
    }
    fs::remove_all(outside);
}

// The picture folder is looked at when the picture is written, after the
// typesetting: a link put there meanwhile is not gone through.
TEST_F(LatexRealTest, ThePictureIsNeverWrittenThroughALinkedPictureFolder) {
    const std::string outside = folder + "-draussen";
    fs::create_directories(outside);
    writeBytes(outside + "/1bild1.png", "bleibt");
    fs::create_directory_symlink(outside, file("bitmaps"));
    // Calling the renderer directly leaves the dialog out, so the error text checked below is the
    // renderer's own.
    const LatexOutcome outcome = renderer.render({folder, "$x$", "bitmaps/1bild1.png"});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error,
              "Das Bild des LaTeX-Textes konnte nicht nach bitmaps/1bild1.png kopiert werden.");
    EXPECT_EQ(readBytes(outside + "/1bild1.png"), "bleibt");
    // Counts the entries of the link's target: one means that no further file, such as a
    // half-finished copy, was put there.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    fs::remove_all(outside);
}

TEST_F(LatexRealTest, APageTallerThanAPictureMayBeIsRefusedWithItsSize) {
    // One letter scaled to 150 inches: gs writes a picture of more than 20000
    // pixels in height, which the card views would decode.
    const Karte card = makeFront("3", "\\resizebox{1cm}{150in}{x}");
    EXPECT_EQ(card.bildVorne, "");
    EXPECT_FALSE(fs::exists(file("bitmaps/3bild1.png")));
    ASSERT_EQ(prompter.texts_of("error").size(), 1u);
    const wxString message = prompter.texts_of("error")[0];
    // The message names the working file, so the refusal comes before anything is copied to
    // bitmaps/3bild1.png.
    EXPECT_TRUE(message.Contains(wxString::FromUTF8("temp.png\" ist zu groß: "))) << message;
    EXPECT_TRUE(message.Contains("20000 Pixel je Seite")) << message;
}

} // namespace
} // namespace vokabrix::editing
