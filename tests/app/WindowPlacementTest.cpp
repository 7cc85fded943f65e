// The main window's size and position: kept in "Fenster.ini" beside
// Vokabrix.ini between runs, and made large enough for the card views of the
// first card a run shows.

#include "MainWindowFixture.h"

#include "common/MediaFile.h"
#include "display/karteanschauen_neu.h"

#include <wx/display.h>
#include <wx/scrolwin.h>

#include <fstream>

namespace vokabrix::test {
namespace {

class WindowPlacementTest : public MainWindowFixture {
protected:
    fs::path placementFile() const { return settings_.parent_path() / "Fenster.ini"; }
    void writePlacement(const std::string& text) {
        fs::create_directories(settings_.parent_path());
        std::ofstream(placementFile()) << text;
    }
    wxRect workArea() { return wxDisplay(0u).GetClientArea(); }
    // A card file whose first card asks for card views of width x height.
    void openCardOfLayout(int width, int height) {
        Karte card = CardBuilder().name("1").build();
        for (SeitenLayout* layout : {&card.layoutVorne, &card.layoutHinten}) {
            layout->weite = width;
            layout->hoehe = height;
        }
        openCards({card});
        // Shown: the view's scroll window holds the card's stored size.
        ASSERT_TRUE(waitFor([&] { return frontScroll()->GetVirtualSize().x >= width; }));
    }
    wxScrolledWindow* frontScroll() {
        return wxDynamicCast(window().FindWindow(app::ids::kFrontScroll), wxScrolledWindow);
    }
};

TEST_F(WindowPlacementTest, TheExitKeepsSizeAndPositionForTheNextStartInAFileOfTheirOwn) {
    EXPECT_EQ(window().GetSize(), wxSize(600, 400)) << "the first start";
    window().SetSize(wxRect(40, 30, 700, 500));
    processEvents();
    const wxRect left = window().GetRect();
    ASSERT_TRUE(window().confirmExit());
    ASSERT_TRUE(fs::exists(placementFile()));
    closeWindow();

    EXPECT_EQ(window().GetRect(), left);
    // Vokabrix.ini goes on holding nothing but the recent files.
    std::ifstream settings(settings_);
    for (std::string line; std::getline(settings, line);)
        EXPECT_EQ(line.rfind("RecentFiles", 0), 0u) << line;
}

TEST_F(WindowPlacementTest, ADamagedOrOffScreenPlacementGivesAWindowOnTheScreen) {
    const wxRect area = workArea();
    const struct {
        const char* name;
        std::string text;
        wxSize size; // expected
    } cases[] = {
        {"missing key", "x=10\ny=10\nwidth=700\nmaximized=0\n", wxSize(600, 400)},
        {"not a number", "x=10\ny=zehn\nwidth=700\nheight=500\nmaximized=0\n", wxSize(600, 400)},
        {"no width", "x=10\ny=10\nwidth=0\nheight=500\nmaximized=0\n", wxSize(600, 400)},
        {"absurd", "x=10\ny=10\nwidth=99999999999\nheight=500\nmaximized=0\n", wxSize(600, 400)},
        {"far off the screen", "x=20000\ny=-15000\nwidth=700\nheight=500\nmaximized=0\n",
         wxSize(700, 500)},
        {"larger than the screen", "x=0\ny=0\nwidth=20000\nheight=20000\nmaximized=0\n",
         area.GetSize()},
        // Read through the file gate: a file past its limit is not read at all.
        {"larger than a settings file can be",
         "x=20\ny=20\nwidth=700\nheight=500\nmaximized=0\n#" +
             std::string(sizeLimit(FileKind::Text), 'x') + "\n",
         wxSize(600, 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writePlacement(c.text);
        const wxRect rect = window().GetRect();
        EXPECT_EQ(rect.GetSize(), c.size);
        EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y;
        closeWindow();
    }
}

TEST_F(WindowPlacementTest, TheFirstCardShownMakesTheStartSizeLargeEnoughForItsViews) {
    // Also when the start size is what the last run left.
    writePlacement("x=20\ny=20\nwidth=600\nheight=400\nmaximized=0\n");
    openCardOfLayout(400, 250);
    ASSERT_TRUE(waitFor([&] { return frontScroll()->GetClientSize().y >= 250; }));
    EXPECT_TRUE(workArea().Contains(window().GetRect()));
    EXPECT_GE(frontScroll()->GetClientSize().x, 400);
    EXPECT_GE(frontScroll()->GetClientSize().y, 250);
}

TEST_F(WindowPlacementTest, AWindowPlacedByTheUserKeepsItsSizeForTheCards) {
    writePlacement("x=20\ny=20\nwidth=640\nheight=420\nmaximized=0\n");
    openCardOfLayout(900, 700);
    EXPECT_EQ(window().GetSize(), wxSize(640, 420));
    // The card views keep the stored size (inside their border) and scroll.
    processEvents();
    EXPECT_GE(window().frontView()->GetSize().x, 890);
    EXPECT_GE(window().frontView()->GetSize().y, 690);
}

} // namespace
} // namespace vokabrix::test
