// File selectors for files of any name list files without a dot as well:
// checked with GTK's own filter, which the toolkit's file dialog uses.

#include "MainWindowFixture.h"

#include "editing/picturepaster.h"
#include "editing/textloader.h"
#include "model/Kartei.h"

#include <gtk/gtk.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <fstream>
#include <functional>

namespace vokabrix::test {
namespace {

// Whether the dialog's first filter, made from wildcard as the toolkit's
// GTK file dialog makes it, lists a file of that name.
bool listed(const wxString& wildcard, const char* name) {
    wxArrayString descriptions, filters;
    // The parser returns the number of filters it found. Without one there is no filters[0] to
    // read below.
    if (wxParseCommonDialogsFilter(wildcard, descriptions, filters) < 1)
        return false;
    GtkFileFilter* filter = gtk_file_filter_new();
    // A new filter starts with a floating reference. Sinking it makes this function the owner, so
    // the unref at the end releases it.
    g_object_ref_sink(filter);
    // One filter may hold several patterns, separated by semicolons. The pattern "*.*" needs a dot
    // and would miss "notiz", while "*" matches it.
    for (const wxString& pattern : wxSplit(filters[0], ';'))
        gtk_file_filter_add_pattern(filter, pattern.utf8_str());
    GtkFileFilterInfo info{};
    // Tells GTK which fields of the struct are filled in. Patterns are matched against the display
    // name, so that one is enough.
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    const bool shown = gtk_file_filter_filter(filter, &info);
    g_object_unref(filter);
    return shown;
}

class FileSelectorTest : public MainWindowFixture {};

TEST_F(FileSelectorTest, ChoosersForAnyFileListFilesWithoutADot) {
    const fs::path files = root_ / "dateien";
    fs::create_directories(files);
    std::ofstream(files / "notiz", std::ios::binary) << "Hallo";
    wxImage picture(30, 20);
    // The type is given outright, because the name "bild" has no extension to take it from.
    ASSERT_TRUE(picture.SaveFile(wx(files / "bild"), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(writeCardFile(files / "kartei", {"7"}));
    const fs::path own = root_ / "own" / "own.lrn";
    ASSERT_TRUE(writeCardFile(own, {"1"}));
    window().openCardFile(wx(own));

    // The frame is the parent of both panels and owns them, so they are not deleted one by one.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Halter");
    auto* text = new editing::textloader(frame, wxID_ANY);
    auto* pictures = new editing::picturepaster(frame, wxID_ANY);
    struct Case {
        const char* chooser;
        const char* file;
        std::function<void()> choose;
        std::function<bool()> loaded;
    };
    const Case cases[] = {
        {"text panel", "notiz", [&] { text->chooseFile(); },
         [&] { return text->text() == "Hallo"; }},
        {"picture panel", "bild", [&] { pictures->chooseFile(); },
         [&] { return pictures->display()->hasBitmap; }},
        {"Dazuladen", "kartei", [&] { command(app::ids::kMerge); },
         [&] {
             return cardNames() == std::vector<std::string>{"1", "kartei7"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chooser);
        prompter_.calls.clear();
        prompter_.files = {wx(files / c.file)};
        c.choose();
        // One call means that the selector was the only question, so calls[0] is its record. The
        // merge must not ask for a prefix either, as "kartei" is free.
        ASSERT_EQ(prompter_.calls.size(), 1u);
        // For a file selector the recorded caption holds the wildcard.
        const wxString wildcard = prompter_.calls[0].caption;
        EXPECT_TRUE(listed(wildcard, c.file)) << wildcard;
        // Names with a dot must stay listed as well, so a pattern for names without one would not
        // do.
        EXPECT_TRUE(listed(wildcard, "mit.punkt")) << wildcard;
        // Listing alone is not enough: the chosen file must also arrive, for the merge as the card
        // "kartei7".
        EXPECT_TRUE(c.loaded());
    }
    frame->Destroy();
}

} // namespace
} // namespace vokabrix::test
