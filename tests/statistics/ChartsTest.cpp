// What the bar panels draw, read back from the pixels of a rendered bitmap.

#include "statistics/RecentOverview.h"
#include "statistics/StatistikHochbalken.h"
#include "statistics/StatistikQuerbalken.h"
#include "statistics/UebersichtPanel.h"
#include "support/CardBuilder.h"
#include "support/GuiTestSupport.h"

#include "model/Kartei.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <filesystem>
#include <map>

namespace vokabrix::test {
namespace {

namespace fs = std::filesystem;
using statistics::DueChartPanel;

// kMarker stands for pixels that were not drawn on: a panel that paints its white background
// leaves none of them.
const wxColour kRed(255, 0, 0), kDarkRed(204, 50, 50), kYellow(255, 255, 0), kGreen(0, 255, 0),
    kGrey(192, 192, 192), kWhite(255, 255, 255), kMarker(1, 2, 3);

// Gives each test a frame as parent for its panels and reads drawings back pixel by pixel. Panels
// on the stack are gone before TearDown, and those made with new are destroyed along with the
// frame. Drawing goes straight to a bitmap of a chosen size, so most tests need no visible window
// or layout.
class ChartsTest : public ::testing::Test {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "charts"); }
    void TearDown() override { frame_->Destroy(); }

    // Draws the panel into a w x h bitmap that starts filled with a marker colour.
    wxImage render(const DueChartPanel& panel, int w, int h) {
        wxBitmap bitmap(w, h, 24);
        {
            // The inner block ends the DC before the bitmap is converted, because a bitmap should
            // not be read while it is still selected into a DC.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(kMarker));
            dc.Clear();
            panel.draw(dc, wxSize(w, h));
        }
        return bitmap.ConvertToImage();
    }
    static wxColour at(const wxImage& img, int x, int y) {
        return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
    }
    // Lengths of the runs of each colour along a row (outline pixels excluded).
    static std::map<std::string, int> runs(const wxImage& img, int y) {
        // Adds up the pixels of a colour over the whole row, even where they are not adjacent.
        // Looking up a colour that does not occur yields 0.
        std::map<std::string, int> out;
        for (int x = 0; x < img.GetWidth(); ++x)
            ++out[at(img, x, y).GetAsString(wxC2S_HTML_SYNTAX).ToStdString()];
        return out;
    }
    static std::string html(const wxColour& c) {
        return c.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
    }
    // Height of the coloured part of the column at x.
    static int columnHeight(const wxImage& img, int x, const wxColour& colour) {
        int n = 0;
        for (int y = 0; y < img.GetHeight(); ++y)
            n += at(img, x, y) == colour;
        return n;
    }

    wxFrame* frame_ = nullptr;
};

TEST_F(ChartsTest, HorizontalBarSegmentsFollowTheCounts) {
    statistics::StatistikQuerbalken bar(frame_);
    bar.setData({1, 0, 2, 0, 1});
    const wxImage img = render(bar, 400, 300);
    // Segments of 100, 0, 200, 0 and 100 pixels, each with a one-pixel outline.
    auto row = runs(img, 150);
    // The counts add up to 4, so each one is worth 100 of the 400 pixels; an outline pixel at
    // either end leaves 98.
    EXPECT_NEAR(row[html(kRed)], 98, 1);
    EXPECT_NEAR(row[html(kYellow)], 198, 1);
    EXPECT_NEAR(row[html(kGrey)], 98, 1);
    EXPECT_EQ(row[html(kDarkRed)] + row[html(kGreen)], 0);
    // The sums above say nothing about order, so the middle of each segment is sampled as well: 0
    // to 100 is red, 100 to 300 yellow, 300 to 400 grey.
    EXPECT_EQ(at(img, 50, 150), kRed);
    EXPECT_EQ(at(img, 200, 150), kYellow);
    EXPECT_EQ(at(img, 350, 150), kGrey);
    EXPECT_EQ(at(img, 100, 150), *wxBLACK) << "outline where the segments meet";
}

TEST_F(ChartsTest, VerticalBarsFollowTheCountsAndCarryTheirNumbers) {
    statistics::StatistikHochbalken bars(frame_);
    bars.setData({1, 0, 2, 0, 1});
    const wxImage img = render(bars, 400, 300);
    // Bars 80 pixels wide and 150, 0, 300, 0 and 150 pixels high (outline included).
    EXPECT_NEAR(columnHeight(img, 60, kRed), 148, 1);
    EXPECT_NEAR(columnHeight(img, 220, kYellow), 298, 1);
    EXPECT_NEAR(columnHeight(img, 380, kGrey), 148, 1);
    EXPECT_EQ(columnHeight(img, 120, kDarkRed) + columnHeight(img, 280, kGreen), 0);
    // Row 200 crosses the red bar, which covers the lower half from about 150 down, and so shows
    // its width: 80 less the outline.
    auto row = runs(img, 200);
    EXPECT_NEAR(row[html(kRed)], 78, 1);
    EXPECT_EQ(at(img, 40, 100), kWhite) << "above the half-height bar";
    EXPECT_EQ(at(img, 120, 100), kWhite);
    // The number of each bar stands at its bottom left: dark pixels there.
    int dark = 0;
    // The yellow bar starts at x = 160, so this area lies just inside its left and bottom outline.
    // Yellow has full red, which means that low red can only come from the digits.
    for (int y = 280; y < 298; ++y)
        for (int x = 165; x < 180; ++x)
            dark += img.GetRed(x, y) < 128 && img.GetBlue(x, y) < 128;
    EXPECT_GT(dark, 5) << "the 2 on the yellow bar";
}

TEST_F(ChartsTest, AllZeroDrawsAnEmptyWhitePanelAndTooFewValuesDrawNothing) {
    statistics::StatistikQuerbalken bar(frame_);
    statistics::StatistikHochbalken bars(frame_);
    for (DueChartPanel* panel : std::initializer_list<DueChartPanel*>{&bar, &bars}) {
        // With a sum and a maximum of 0 there is nothing to scale by; the panel must still paint
        // its background over the marker.
        panel->setData({0, 0, 0, 0, 0});
        auto row = runs(render(*panel, 200, 100), 50);
        EXPECT_EQ(row[html(kWhite)], 200);
        // One value short of the five needed: the marker stays across the whole row, so not even
        // the background was painted.
        panel->setData({1, 2, 3, 4});
        row = runs(render(*panel, 200, 100), 50);
        EXPECT_EQ(row[html(kMarker)], 200);
    }
}

TEST_F(ChartsTest, AllDueNowIsOneFullBar) {
    statistics::StatistikQuerbalken bar(frame_);
    statistics::StatistikHochbalken bars(frame_);
    bar.setData({4, 0, 0, 0, 0});
    bars.setData({4, 0, 0, 0, 0});
    // The four empty counts take no width and add no outlines, which leaves 400 less the two outer
    // pixels.
    EXPECT_NEAR(runs(render(bar, 400, 50), 25)[html(kRed)], 398, 1);
    EXPECT_NEAR(columnHeight(render(bars, 400, 300), 40, kRed), 298, 1);
}

TEST_F(ChartsTest, ShownPanelRepaintsWhenResized) {
    auto* bar = new statistics::StatistikQuerbalken(frame_);
    bar->setData({1, 0, 0, 0, 1});
    int paints = 0;
    bar->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        // Passes the event on to the panel's own paint handler; without this the counter would
        // replace the drawing instead of watching it.
        event.Skip();
    });
    frame_->SetClientSize(300, 60);
    frame_->Show();
    ASSERT_TRUE(waitFor([&] { return paints > 0; }));
    // Taken after the first paint, so that only a paint caused by the new size can satisfy the
    // last check. The panel follows the frame to 500 pixels because a frame stretches its only
    // child over its client area.
    const int before = paints;
    frame_->SetClientSize(500, 60);
    EXPECT_TRUE(waitFor([&] { return bar->GetClientSize().x == 500 && paints > before; }));
}

TEST_F(ChartsTest, OverviewPanelHasOneEqualRowPerCardFile) {
    auto* panel = new statistics::UebersichtPanel(frame_);
    std::vector<wxString> names;
    std::vector<std::vector<std::int32_t>> counts;
    for (int i = 0; i < 9; ++i) {
        names.push_back(wxString::Format("Kartei %d", i));
        // The first count differs from row to row, so the values of bar 4 also prove that the rows
        // keep the order of the input.
        counts.push_back({i, 0, 0, 0, 1});
    }
    panel->setData(names, counts);
    frame_->SetClientSize(400, 450);
    frame_->Show();
    processEvents();
    ASSERT_EQ(panel->rowCount(), 9u);
    EXPECT_EQ(panel->bar(4)->values(), (std::vector<std::int32_t>{4, 0, 0, 0, 1}));
    // Nine rows share 450 pixels, about 50 each. The exact height is left open; the rows may
    // differ by one pixel because of rounding.
    const int h = panel->bar(0)->GetSize().y;
    EXPECT_GT(h, 20);
    for (std::size_t i = 1; i < 9; ++i)
        EXPECT_NEAR(panel->bar(i)->GetSize().y, h, 1);

    // Setting new data replaces the old rows, and empty data must remove their windows too, not
    // just reset the row count.
    panel->setData({}, {});
    EXPECT_EQ(panel->rowCount(), 0u);
    EXPECT_EQ(panel->GetChildren().size(), 0u);
}

TEST_F(ChartsTest, OverviewBarsShowTheirCountsAsNumbers) {
    auto* panel = new statistics::UebersichtPanel(frame_);
    panel->setData({"A"}, {{3, 0, 0, 0, 12}});
    auto* bar = panel->bar(0);
    EXPECT_EQ(bar->GetToolTipText(),
              wxString::FromUTF8("fällig: 3, in 24 Stunden: 0, in 14 Tagen: 0, später: 0, "
                                 "nie abgefragt: 12"));
    // The numbers stand in their segments: dark pixels in the red and the grey part.
    const wxImage img = render(*bar, 300, 30);
    // The total of 15 spreads over 300 pixels, 20 per count, so red ends at 60 and grey fills the
    // rest. The ranges skip the outlines around both. In the red part the low red value marks the
    // digits, since green is 0 there anyway.
    int darkInRed = 0, darkInGrey = 0;
    for (int y = 1; y < 29; ++y) {
        for (int x = 2; x < 58; ++x)
            darkInRed += img.GetGreen(x, y) < 60 && img.GetRed(x, y) < 100;
        for (int x = 62; x < 298; ++x)
            darkInGrey += img.GetGreen(x, y) < 100 && img.GetRed(x, y) < 100;
    }
    EXPECT_GT(darkInRed, 5) << "the 3";
    EXPECT_GT(darkInGrey, 5) << "the 12";
}

TEST(RecentOverviewTest, CardFilesOfTheSameNameAreToldApartByTheirFolders) {
    // mkdtemp overwrites the six X in place, so it needs the string's own writable buffer, and the
    // string holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "vokabrix-stat-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    Kartei k;
    k.addCard(CardBuilder().name("1"));
    for (const char* sub : {"a", "b"}) {
        fs::create_directories(dir / sub);
        ASSERT_TRUE(k.save((dir / sub / "Vokabeln.lrn").string()));
    }
    ASSERT_TRUE(k.save((dir / "Einzeln.lrn").string()));
    const auto overview = statistics::collectOverview(
        {wxString((dir / "a" / "Vokabeln.lrn").string()), wxString((dir / "Einzeln.lrn").string()),
         wxString((dir / "b" / "Vokabeln.lrn").string())});
    // Only the two files that share a name get their folder added; "Einzeln" is unique and stays
    // short. The order is that of the list passed in.
    EXPECT_EQ(overview.names,
              (std::vector<wxString>{"Vokabeln (" + wxString((dir / "a").string()) + ")", "Einzeln",
                                     "Vokabeln (" + wxString((dir / "b").string()) + ")"}));
    fs::remove_all(dir);
}

TEST(RecentOverviewTest, ReadsExistingCardFilesInListOrderAndSkipsTheRest) {
    std::string pattern = (fs::temp_directory_path() / "vokabrix-stat-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    Kartei a;
    a.addCard(CardBuilder().name("1"));
    Kartei b;
    // Answered right at the current time, this card is next due within 24 hours and shows up in
    // the second count.
    b.addCard(CardBuilder().name("1").answers({{now(), true}}));
    b.addCard(CardBuilder().name("2"));
    ASSERT_TRUE(a.save((dir / "Alpha.lrn").string()));
    ASSERT_TRUE(b.save((dir / "Beta.v2.lrn").string()));
    // A folder with the ending of a card file: it exists, but it must be skipped just like the
    // missing file.
    fs::create_directories(dir / "Ordner.lrn");

    const auto overview = statistics::collectOverview(
        {wxString((dir / "Beta.v2.lrn").string()), wxString((dir / "fehlt.lrn").string()),
         wxString((dir / "Ordner.lrn").string()), wxString((dir / "Alpha.lrn").string())});
    // Only the last ending is removed, so "Beta.v2.lrn" becomes "Beta.v2". Skipped entries leave
    // no gap, which keeps names and counts aligned by index.
    EXPECT_EQ(overview.names, (std::vector<wxString>{"Beta.v2", "Alpha"}));
    ASSERT_EQ(overview.counts.size(), 2u);
    EXPECT_EQ(overview.counts[0], (std::vector<std::int32_t>{0, 1, 0, 0, 1}));
    EXPECT_EQ(overview.counts[1], (std::vector<std::int32_t>{0, 0, 0, 0, 1}));
    fs::remove_all(dir);
}

} // namespace
} // namespace vokabrix::test
