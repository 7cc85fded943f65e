/*
 * Drives the textloader panel through its controls and compares the files it writes and the text
 * it loads byte by byte. Each test gets a new panel in the shared host frame and a folder named
 * after the test, so files of different tests do not meet. The prompter stands in for the dialogs:
 * a test pushes the file to be chosen before chooseFile() and afterwards looks up the recorded
 * calls and error texts.
 */
#include "RealFiles.h"
#include "ScreenGrab.h"

#include "editing/TextLoaderIds.h"
#include "editing/textloader.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix::editing {
namespace {

using namespace vokabrix::test;
namespace fs = std::filesystem;

// Decodes the literal as UTF-8 whatever the locale; building a wxString straight from a char
// pointer would use the locale's encoding.
wxString u8(const char* s) {
    return wxString::FromUTF8(s);
}

class TextLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host frame owns the panel and destroys it when the next test calls hostFrame, so no
        // TearDown deletes it.
        panel = new textloader(hostFrame(wxSize(400, 200)), 10072, wxDefaultPosition,
                               wxSize(100, 80), long(wxSUNKEN_BORDER));
        folder = RealFiles::get().folder + "/text-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
    }
    wxString path(const char* name) const { return wxString::FromUTF8(folder + "/" + name); }
    std::string file(const char* name) const { return folder + "/" + name; }

    // SetValue changes the box without sending an event, so the event a real click would cause is
    // made by hand. The order matters: the box must already hold its new state when the handler
    // runs.
    void clickLatex() {
        panel->latexBox()->SetValue(!panel->latexBox()->GetValue());
        wxCommandEvent click(wxEVT_CHECKBOX, textloader_ids::kLatex);
        click.SetEventObject(panel->latexBox());
        click.SetInt(panel->latexBox()->GetValue());
        panel->latexBox()->ProcessWindowEvent(click);
    }
    wxFontFamily family() const { return panel->textCtrl()->GetFont().GetFamily(); }

    ScriptedPrompter prompter;
    textloader* panel = nullptr;
    std::string folder;
};

TEST_F(TextLoaderTest, ControlsAndFonts) {
    using namespace textloader_ids;
    EXPECT_EQ(panel->FindWindow(kFileButton), panel->fileButton());
    EXPECT_EQ(panel->FindWindow(kText), panel->textCtrl());
    EXPECT_EQ(panel->FindWindow(kLatex), panel->latexBox());
    EXPECT_EQ(panel->fileButton()->GetLabel(), "...");
    EXPECT_EQ(panel->latexBox()->GetLabel(), "LaTeX");
    EXPECT_FALSE(panel->isLatex());
    EXPECT_TRUE(panel->textCtrl()->IsMultiLine());
    EXPECT_EQ(panel->textCtrl()->GetFont().GetPointSize(), 14);
    EXPECT_EQ(family(), wxFONTFAMILY_ROMAN);

    clickLatex();
    EXPECT_EQ(family(), wxFONTFAMILY_TELETYPE); // the toolkit's name for a fixed pitch
    clickLatex();
    EXPECT_EQ(family(), wxFONTFAMILY_ROMAN);
    clickLatex();
    clickLatex();
    EXPECT_EQ(family(), wxFONTFAMILY_ROMAN);
    // Set from code, the box leaves the font alone.
    panel->setLatex(true);
    EXPECT_TRUE(panel->isLatex());
    EXPECT_EQ(family(), wxFONTFAMILY_ROMAN);
}

TEST_F(TextLoaderTest, SavesWindows1252WithCrLfAndNothingWhenEmpty) {
    EXPECT_FALSE(panel->saveText(path("empty.txt")));
    EXPECT_FALSE(fs::exists(file("empty.txt")));

    // Refusing an empty text must also leave an existing file alone, not cut it to zero length.
    writeBytes(file("old.txt"), "alt");
    EXPECT_FALSE(panel->saveText(path("old.txt")));
    EXPECT_EQ(readBytes(file("old.txt")), "alt");

    // A single blank already counts as text and is saved.
    panel->textCtrl()->ChangeValue(" ");
    EXPECT_TRUE(panel->saveText(path("blank.txt")));
    EXPECT_EQ(readBytes(file("blank.txt")), " ");

    panel->textCtrl()->ChangeValue(u8("Häuser\nGrüße €\n"));
    EXPECT_TRUE(panel->saveText(path("old.txt")));
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the e would become part of it. \x80 is the euro sign in Windows-1252.
    EXPECT_EQ(readBytes(file("old.txt")), "H\xE4user\r\nGr\xFC\xDF"
                                          "e \x80\r\n");
    // The refused saves of an empty text showed no message either.
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(TextLoaderTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    panel->textCtrl()->ChangeValue("neu");
    // Two targets that cannot be opened for writing: a folder of that name, and a file in a folder
    // that does not exist. Each gives one error message.
    fs::create_directories(file("folder.txt"));
    EXPECT_FALSE(panel->saveText(path("folder.txt")));
    EXPECT_FALSE(panel->saveText(path("missing/x.txt")));
    EXPECT_EQ(prompter.texts_of("error"),
              std::vector<wxString>(2, "Fehler beim Speichern der Textdatei!"));
}

TEST_F(TextLoaderTest, LoadsUtf8AndWindows1252FilesAndRefusesOthers) {
    const wxString expected = u8("Bär\nÖl €");
    // The same text three ways, and all must give plain line feeds and no byte order mark. In the
    // last file \xE4 is followed by r, which is not valid UTF-8, so it can only be read as
    // Windows-1252.
    const std::pair<const char*, std::string> files[] = {
        {"utf8.txt", "B\xC3\xA4r\r\n\xC3\x96l \xE2\x82\xAC"},
        {"bom.txt", "\xEF\xBB\xBF"
                    "B\xC3\xA4r\n\xC3\x96l \xE2\x82\xAC"},
        {"cp1252.txt", "B\xE4r\r\n\xD6l \x80"},
    };
    for (const auto& [name, bytes] : files) {
        writeBytes(file(name), bytes);
        // Emptied first, so that the text of the round before cannot pass for this one's.
        panel->clear();
        prompter.files.push_back(path(name));
        panel->chooseFile();
        EXPECT_EQ(panel->text(), expected) << name;
        EXPECT_EQ(prompter.calls.back().text, u8("Wählen Sie eine Textdatei:"));
    }

    // Cancelled, a folder, a FIFO: the text stays.
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
    fs::create_directories(file("dir"));
    // A FIFO without a writer blocks a plain open and /dev/zero never ends, so reading either
    // without a check would hang the test.
    for (const wxString& chosen : {wxString(), path("dir"), path("fifo"), wxString("/dev/zero")}) {
        prompter.files.push_back(chosen);
        panel->chooseFile();
        EXPECT_EQ(panel->text(), expected);
    }
    // Four choices but three errors: the empty name means a cancelled dialog and is no failure.
    EXPECT_EQ(prompter.texts_of("error"), std::vector<wxString>(3, "Fehler beim Laden der Datei!"));
}

// Typed through the toolkit's key events: the simulated X keyboard drops
// characters outside ASCII.
TEST_F(TextLoaderTest, TypedUmlautsReachTheFileAsWindows1252) {
    for (wxChar c : u8("Größe ä€")) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_uniChar = c;
        // Characters outside ASCII have no key code of their own and travel in m_uniChar alone; G
        // has 71 in both.
        key.m_keyCode = c < 128 ? static_cast<int>(c) : static_cast<int>(WXK_NONE);
        ASSERT_TRUE(panel->textCtrl()->EmulateKeyPress(key));
    }
    EXPECT_EQ(panel->text(), u8("Größe ä€"));
    EXPECT_TRUE(panel->saveText(path("typed.txt")));
    // Eight typed characters, eight bytes: Windows-1252 uses one byte for each.
    EXPECT_EQ(readBytes(file("typed.txt")), "Gr\xF6\xDF"
                                            "e \xE4\x80");
}

} // namespace
} // namespace vokabrix::editing
