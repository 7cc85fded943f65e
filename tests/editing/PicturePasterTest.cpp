/*
 * Drives the picture field of a card through choosing, pasting, zooming, deleting and saving, and
 * checks the display, the written files and the messages to the user. The scripted prompter works
 * in both directions: a test queues file names in it before calling chooseFile(), and afterwards
 * reads the recorded messages by kind. Loaded content goes to the display, as either a bitmap or a
 * metafile, and the save calls write from there. The fixture gives each test its own folder, but
 * the clipboard is shared with the whole desktop session and is therefore emptied after each test.
 */
#include "RealFiles.h"
#include "ScreenGrab.h"

#include "editing/PicturePasterIds.h"
#include "editing/picturepaster.h"
#include "gui/Encoding.h"
#include "support/ChildRun.h"
#include "support/GuiTestSupport.h"
#include "support/LargePng.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/slider.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

namespace vokabrix::editing {
namespace {

using namespace vokabrix::test;

wxString wx(const std::string& s) {
    // An empty string stays empty, which the file selector's script uses to stand for a cancel.
    return wxString::FromUTF8(s);
}

class PicturePasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // As a wx child window the paster belongs to its parent, so the fixture keeps a plain
        // pointer and does not delete it.
        paster = new picturepaster(hostFrame(wxSize(500, 200)), 10070, wxDefaultPosition,
                                   wxSize(100, 80), wxBORDER_SIMPLE);
        // The folder bears the test's name, so files of other tests cannot disturb a check such as
        // the one that nothing at all was written.
        folder = RealFiles::get().folder + "/paster-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // Clear() needs an opened clipboard. If it cannot be opened, the clean-up is skipped
        // without failing the test.
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
    }

    wxString out(const char* name) const { return wx(folder + "/" + name); }

    // Reads PNG only: a missing file or one in another format gives an invalid image, so a later
    // size or pixel check fails.
    static wxImage loaded(const wxString& path) {
        wxImage image;
        image.LoadFile(path, wxBITMAP_TYPE_PNG);
        return image;
    }

    // SetData() replaces the clipboard's content and takes over the object, so callers pass one
    // made with new and must not delete it. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void putOnClipboard(wxDataObject* data) {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(data);
        wxTheClipboard->Close();
    }
    // Offers raw bytes under a format name, as another program would. The data object makes its
    // own copy of the bytes, so the string need not outlive the call.
    void putMetafileBytes(const char* format, const std::string& bytes) {
        auto* data = new wxCustomDataObject(wxDataFormat(format));
        data->SetData(bytes.size(), bytes.data());
        putOnClipboard(data);
    }

    ScriptedPrompter prompter;
    picturepaster* paster = nullptr;
    std::string folder;
};

TEST_F(PicturePasterTest, LayoutHasItsControls) {
    using namespace picturepaster_ids;
    for (int id : {kChooseFile, kDisplay, kPasteBitmap, kPasteMetafile, kDelete, kZoom})
        EXPECT_NE(paster->FindWindow(id), nullptr) << id;
    // The slider counts in percent: 100 on it is a zoom of 1.0 on the display.
    EXPECT_EQ(paster->zoomSlider()->GetValue(), 100);
    EXPECT_EQ(paster->display()->zoom, 1.0);
}

TEST_F(PicturePasterTest, ChoosesPicturesOfEveryFormatAndRefusesOthers) {
    const RealFiles& files = RealFiles::get();
    const std::string notAPicture = folder + "/text.png";
    writeBytes(notAPicture, "Das ist kein Bild.\r\n");
    const std::string truncated = folder + "/truncated.png";
    const std::string png = readBytes(files.png);
    // Half of the file still begins with a valid PNG signature, so this case fails later in the
    // loading than the text file does.
    writeBytes(truncated, png.substr(0, png.size() / 2));

    struct Case {
        std::string file; // empty: the selector is cancelled
        bool loads;
    };
    const Case cases[] = {{files.png, true},    {files.jpeg, true}, {files.gif, true},
                          {notAPicture, false}, {truncated, false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The display and the recorded calls are reset for each case; otherwise the picture of the
        // case before would make a failed load look like a success.
        paster->deletePicture();
        prompter.calls.clear();
        prompter.files.push_back(wx(c.file));
        paster->chooseFile();
        ASSERT_EQ(prompter.texts_of("file").size(), 1u);
        EXPECT_EQ(prompter.texts_of("file")[0], wxString::FromUTF8("Wählen Sie eine Bilddatei:"));
        EXPECT_EQ(paster->display()->hasBitmap, c.loads);
        if (c.loads) {
            EXPECT_EQ(paster->display()->bitmap.GetSize(), wxSize(200, 100));
        }
        // A file that does not load is named to the user; a cancel says nothing.
        EXPECT_EQ(prompter.texts_of("error").size(), !c.loads && !c.file.empty() ? 1u : 0u);
    }
}

// A chosen PNG is written as it came; any other picture as a PNG of its pixels
// (encoded beside the window's thread). What is written is always the picture
// shown at the time, also when another one took the place of the first.
TEST_F(PicturePasterTest, SavesTheShownPictureAsPng) {
    const RealFiles& files = RealFiles::get();
    // Gives the bare RGB bytes, three per pixel, so two images can be compared as strings: 200 x
    // 100 pixels make 60000 bytes. Transparency is not part of the comparison.
    const auto pixelsOf = [](const wxImage& image) {
        return std::string(reinterpret_cast<const char*>(image.GetData()),
                           std::size_t(image.GetWidth()) * std::size_t(image.GetHeight()) * 3);
    };
    wxImage own(30, 20);
    own.SetRGB(wxRect(0, 0, 30, 20), 200, 10, 10);
    struct Case {
        const char* name;
        std::vector<std::string> chosen; // in order; the last one is shown
        bool ownBitmapAfter = false;     // then a bitmap put on the display straight
    };
    // The mixed orders catch leftovers of an earlier choice: after "PNG, then JPEG" the bytes of
    // the first file must no longer be what is saved.
    const Case cases[] = {
        {"PNG", {files.png}},
        {"JPEG", {files.jpeg}},
        {"GIF", {files.gif}},
        {"JPEG, then PNG", {files.jpeg, files.png}},
        {"PNG, then JPEG", {files.png, files.jpeg}},
        {"PNG, then a bitmap of its own", {files.png}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& file : c.chosen) {
            prompter.files.push_back(wx(file));
            paster->chooseFile();
        }
        // This bitmap reaches the display without chooseFile(). Saving must then write its 30 x 20
        // pixels and not the PNG file chosen before it.
        if (c.ownBitmapAfter)
            paster->display()->setBitmap(wxBitmap(own));
        const wxImage shown = paster->display()->bitmap.ConvertToImage();
        // The path is the same in each case, so from the second case on the save also has to
        // replace an existing file.
        const wxString path = out("bild.png");
        ASSERT_TRUE(paster->savePicture(path));
        const std::string written = readBytes(gui::pathFromWx(path));
        // Only a PNG chosen last can be expected byte for byte; an encoder may pack the same
        // pixels into different bytes.
        if (!c.ownBitmapAfter && c.chosen.back() == files.png) {
            EXPECT_EQ(written, readBytes(files.png));
        }
        // The PNG signature shows that a JPEG or GIF was really converted and not copied under a
        // .png name.
        EXPECT_EQ(written.substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(pixelsOf(loaded(path)), pixelsOf(shown));
    }
    EXPECT_TRUE(prompter.texts_of("error").empty());
}

TEST_F(PicturePasterTest, SavingAPictureStillBeingEncodedKeepsTheWindowsAlive) {
    // 20 million pixels of noise take far longer than a moment to encode.
    wxImage large(5000, 4000, false);
    // A fixed start value gives the same noise on each run. The multiplication wraps at 32 bits,
    // which is well defined for unsigned numbers, and the top byte is used because the low bits of
    // such a generator repeat quickly. The first step gives 7 * 1664525 + 1013904223 = 1025555898,
    // whose top byte is 61.
    std::uint32_t noise = 7;
    unsigned char* data = large.GetData();
    for (std::size_t i = 0; i < std::size_t{5000} * 4000 * 3; ++i) {
        noise = noise * 1664525 + 1013904223;
        data[i] = static_cast<unsigned char>(noise >> 24);
    }
    paster->showPicture(large, {});
    bool handled = false;
    // The callback is queued before the save and runs only when events are processed. Nothing else
    // in the test does that, so the flag can be set only if savePicture() handles events while it
    // waits.
    wxTheApp->CallAfter([&handled] { handled = true; });
    ASSERT_TRUE(paster->savePicture(out("bild.png")));
    EXPECT_TRUE(handled) << "no event was handled while the picture was encoded";
    const wxImage saved = loaded(out("bild.png"));
    ASSERT_EQ(saved.GetSize(), wxSize(5000, 4000));
    // PNG is lossless, so all 60 million bytes must come back unchanged even though events were
    // handled during the encoding.
    EXPECT_EQ(0, std::memcmp(saved.GetData(), large.GetData(), std::size_t{5000} * 4000 * 3));
}

TEST_F(PicturePasterTest, TransparentPixelsStayTransparentInTheSavedPicture) {
    wxImage withAlpha(30, 20);
    withAlpha.SetRGB(wxRect(0, 0, 30, 20), 10, 200, 10);
    // The alpha channel has to exist before SetAlpha() can be used on it; it starts out opaque, so
    // the right half needs no further work.
    withAlpha.InitAlpha();
    wxImage withMask(30, 20);
    withMask.SetRGB(wxRect(0, 0, 30, 20), 10, 200, 10);
    // The left 15 columns get the mask colour, so both images are see-through in the same place,
    // one by alpha and one by mask.
    withMask.SetRGB(wxRect(0, 0, 15, 20), 255, 0, 255);
    withMask.SetMaskColour(255, 0, 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 15; ++x)
            withAlpha.SetAlpha(x, y, 0);
    for (const wxImage* image : {&withAlpha, &withMask}) {
        SCOPED_TRACE(image == &withAlpha ? "alpha" : "mask");
        paster->display()->setBitmap(wxBitmap(*image));
        ASSERT_TRUE(paster->savePicture(out("bild.png")));
        const wxImage saved = loaded(out("bild.png"));
        // The masked picture is expected to come back with an alpha channel too: its mask is saved
        // as transparency, not as magenta pixels.
        ASSERT_TRUE(saved.HasAlpha());
        // Column 3 lies in the transparent left half and column 20 in the opaque right half.
        EXPECT_EQ(saved.GetAlpha(3, 3), 0);
        EXPECT_EQ(saved.GetAlpha(20, 3), 255);
        EXPECT_EQ(saved.GetGreen(20, 3), 200);
    }
}

TEST_F(PicturePasterTest, AFailedChoiceKeepsThePicture) {
    // The two answers are used up in order: the first chooseFile() gets the real PNG, the second a
    // path that does not exist.
    prompter.files = {wx(RealFiles::get().png), wx(folder + "/missing.png")};
    paster->chooseFile();
    paster->chooseFile();
    EXPECT_TRUE(paster->display()->hasBitmap);
    EXPECT_EQ(paster->display()->bitmap.GetSize(), wxSize(200, 100));
}

TEST_F(PicturePasterTest, PastesABitmapAndSavesItWhateverTheZoom) {
    wxImage image(640, 480);
    image.SetRGB(wxRect(0, 0, 640, 480), 0, 128, 0);
    putOnClipboard(new wxBitmapDataObject(wxBitmap(image)));
    paster->pasteBitmap();
    EXPECT_EQ(prompter.texts_of("info"),
              std::vector<wxString>{"Bitmap 640x480 pasted from the clipboard"});
    ASSERT_TRUE(paster->display()->hasBitmap);

    // SetValue() moves the slider without sending an event, so the event a user's drag would cause
    // is built by hand and sent to the slider.
    paster->zoomSlider()->SetValue(30);
    wxCommandEvent moved(wxEVT_SLIDER, picturepaster_ids::kZoom);
    moved.SetEventObject(paster->zoomSlider());
    paster->zoomSlider()->ProcessWindowEvent(moved);
    // 30 percent becomes 0.3.
    EXPECT_DOUBLE_EQ(paster->display()->zoom, 0.3);

    ASSERT_TRUE(paster->savePicture(out("bild.png")));
    const wxImage saved = loaded(out("bild.png"));
    // The zoom concerns the display alone: at 0.3 a scaled copy would measure 192 x 144, but the
    // full 640 x 480 is saved.
    EXPECT_EQ(saved.GetSize(), wxSize(640, 480));
    EXPECT_EQ(saved.GetGreen(10, 10), 128);
    // With a bitmap shown there is no metafile to write, so both metafile saves return false.
    EXPECT_FALSE(paster->saveMetafile(out("meta.emf")));
    EXPECT_FALSE(paster->saveMetafileAsPicture(out("meta.png")));
}

TEST_F(PicturePasterTest, WithoutTheWantedFormatWarnsAndKeepsThePicture) {
    prompter.files.push_back(wx(RealFiles::get().png));
    paster->chooseFile();
    // Text satisfies neither paste, so each of the two calls below must give its own message.
    putOnClipboard(new wxTextDataObject("nur Text"));
    paster->pasteBitmap();
    paster->pasteMetafile();
    // These are recorded as "message" and not as "error", in the order of the two calls.
    EXPECT_EQ(prompter.texts_of("message"),
              (std::vector<wxString>{"No bitmap on clipboard", "No metafile on clipboard"}));
    EXPECT_TRUE(paster->display()->hasBitmap);
}

TEST_F(PicturePasterTest, PastesARealMetafileAndSavesItBothWays) {
    const std::string bytes = readBytes(RealFiles::get().emfHalves);
    // The same data may be offered under either of two format names, and both must be accepted.
    for (const char* format : {"image/x-emf", "image/emf"}) {
        SCOPED_TRACE(format);
        paster->deletePicture();
        prompter.calls.clear();
        putMetafileBytes(format, bytes);
        paster->pasteMetafile();
        ASSERT_TRUE(paster->display()->hasMetafile);
        const auto& m = paster->display()->metafile;
        EXPECT_EQ(prompter.texts_of("info"),
                  std::vector<wxString>{wxString::Format("Metafile %dx%d pasted from the clipboard",
                                                         m.width(), m.height())});
    }

    // While a metafile is shown, savePicture() refuses and does not even create the file; the two
    // metafile calls are the ones that write it.
    EXPECT_FALSE(paster->savePicture(out("bild.png")));
    EXPECT_FALSE(wxFileName::FileExists(out("bild.png")));
    ASSERT_TRUE(paster->saveMetafile(out("meta.emf")));
    // The metafile is saved as the bytes that were pasted, without being converted.
    EXPECT_EQ(readBytes(folder + "/meta.emf"), bytes);

    paster->display()->zoom = 0.2; // the rendering ignores the zoom
    // An old file under the target name shows that the save replaces what is there.
    writeBytes(folder + "/meta.png", "old file");
    ASSERT_TRUE(paster->saveMetafileAsPicture(out("meta.png")));
    const wxImage rendered = loaded(out("meta.png"));
    const auto& m = paster->display()->metafile;
    ASSERT_EQ(rendered.GetSize(), wxSize(m.width(), m.height()));
    // A quarter and three quarters of the width are the middles of the red left half and the blue
    // right half, well away from the border between them.
    EXPECT_TRUE(isRed(colourAt(rendered, m.width() / 4, m.height() / 2)));
    EXPECT_TRUE(isBlue(colourAt(rendered, m.width() * 3 / 4, m.height() / 2)));
}

TEST_F(PicturePasterTest, RefusesABadMetafileFromTheClipboard) {
    std::string bytes = readBytes(RealFiles::get().emfHalves);
    // Byte 40 is where the signature of an EMF header begins, so the data keeps its length but is
    // no longer recognised as a metafile.
    bytes[40] = 'X';
    putMetafileBytes("image/emf", bytes);
    paster->pasteMetafile();
    EXPECT_EQ(prompter.texts_of("error"),
              std::vector<wxString>{"Can't paste metafile from the clipboard"});
    EXPECT_FALSE(paster->display()->hasMetafile);
}

TEST_F(PicturePasterTest, DeleteLeavesNothingToSave) {
    prompter.files.push_back(wx(RealFiles::get().png));
    paster->chooseFile();
    paster->deletePicture();
    EXPECT_FALSE(paster->savePicture(out("a.png")));
    EXPECT_FALSE(paster->saveMetafile(out("a.emf")));
    EXPECT_FALSE(paster->saveMetafileAsPicture(out("b.png")));
    // The refused saves must leave no empty or partial files behind either.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(prompter.calls.size() == 1); // only the file selector
}

TEST_F(PicturePasterTest, ReportsFailedSaves) {
    // The parent folder does not exist, so the content is good but cannot be written.
    const wxString nowhere = out("missing-folder/x");
    prompter.files.push_back(wx(RealFiles::get().png));
    paster->chooseFile();
    EXPECT_FALSE(paster->savePicture(nowhere));

    // Setting the metafile straight on the display replaces the chosen PNG, so the metafile saves
    // have something to write and fail only because of the path.
    paster->display()->setMetafile(metafile::Metafile::fromFile(RealFiles::get().emfPlot));
    EXPECT_FALSE(paster->saveMetafile(nowhere));
    EXPECT_FALSE(paster->saveMetafileAsPicture(nowhere));

    // A metafile from a card whose file was damaged can be neither copied nor drawn.
    paster->display()->setMetafile(metafile::Metafile::fromBytes("kaputt"));
    // Here the path is good and the content is bad, the reverse of the saves above.
    EXPECT_FALSE(paster->saveMetafile(out("meta.emf")));
    EXPECT_FALSE(paster->saveMetafileAsPicture(out("meta.png")));

    // The five errors stand in call order. The last two picture saves differ in wording: a drawing
    // that could not be written is a failure to save, while one that could not be drawn is a
    // failure to convert.
    EXPECT_EQ(prompter.texts_of("error"),
              (std::vector<wxString>{"Fehler beim Speichern des Bildes!",
                                     "Fehler beim Speichern des Metafiles!",
                                     "Fehler beim Speichern des konvertierten Bildes!",
                                     "Fehler beim Speichern des Metafiles!",
                                     "Fehler beim Konvertieren des Metafiles!"}));
}

TEST_F(PicturePasterTest, APictureAboveThePixelLimitIsRefusedBeforeItIsDecoded) {
    // 20000 x 20000 pixels in a few dozen kilobytes: decoded, 1.2 GB.
    const std::string huge = folder + "/gross.png", small = folder + "/klein.png";
    ASSERT_TRUE(writeLargePng(huge, 20000, 20000));
    ASSERT_TRUE(writeLargePng(small, 600, 400));
    // peakMemoryOfChild() runs this same test again in a child process with a role set. The child
    // chooses one file and returns here; without the return it would go on to start children of
    // its own.
    if (!childRole().empty()) {
        // The file chooser, in a process of its own for its peak memory.
        prompter.files.push_back(wx(childRole() == "huge" ? huge : small));
        paster->chooseFile();
        EXPECT_EQ(paster->display()->hasBitmap, childRole() != "huge");
        return;
    }
    const auto hugePeak = peakMemoryOfChild("huge"), smallPeak = peakMemoryOfChild("small");
    ASSERT_TRUE(hugePeak && smallPeak);
    // Subtracting the peak of the small run removes what the program needs anyway. The allowed
    // difference is 64 * 1048576 = 67108864 bytes, far below the 1.2 GB of the decoded picture.
    EXPECT_LT(*hugePeak - *smallPeak, 64L << 20) << "nothing of the large picture is decoded";

    // The sides of 20000 are just within the limit per side; it is the total of 400 million pixels
    // against 25 million that gets this picture refused.
    const wxString refused = wxString::FromUTF8(
        "ist zu groß: 20000 × 20000 Pixel (höchstens 25 Millionen Pixel und 20000 Pixel je Seite)");
    // The small picture is chosen first, so its 600 x 400 size can show later that the refusals
    // left the display alone.
    prompter.files.push_back(wx(small));
    paster->chooseFile();
    prompter.files.push_back(wx(huge));
    paster->chooseFile();
    ASSERT_EQ(prompter.texts_of("error").size(), 1u);
    EXPECT_TRUE(prompter.texts_of("error")[0].Contains("gross.png"))
        << prompter.texts_of("error")[0];
    EXPECT_TRUE(prompter.texts_of("error")[0].Contains(refused)) << prompter.texts_of("error")[0];
    EXPECT_EQ(paster->display()->bitmap.GetSize(), wxSize(600, 400)) << "the picture stays";

    // The same bytes offered on the clipboard, as another program offers a PNG.
    prompter.calls.clear();
    const std::string bytes = readBytes(huge);
    // Raw PNG bytes are placed under the bitmap format, because a wxBitmapDataObject would need
    // the huge picture decoded first.
    auto* offered = new wxCustomDataObject(wxDataFormat(wxDF_BITMAP));
    offered->SetData(bytes.size(), bytes.data());
    putOnClipboard(offered);
    paster->pasteBitmap();
    ASSERT_EQ(prompter.texts_of("error").size(), 1u);
    EXPECT_TRUE(
        prompter.texts_of("error")[0].StartsWith("Das Bild aus der Zwischenablage " + refused));
    // A refused paste must not also report success.
    EXPECT_TRUE(prompter.texts_of("info").empty());
    EXPECT_EQ(paster->display()->bitmap.GetSize(), wxSize(600, 400));
}

} // namespace
} // namespace vokabrix::editing
