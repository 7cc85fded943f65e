/*
 * Checks wxImageDisplay by the pixels it puts on the screen and by its public fields, and
 * imagezoomer by moving its slider. The painting tests set a picture, then zoom and offsets, and
 * grab the client area; the drag test sends handmade mouse events and reads the offsets back. Each
 * DisplayTest starts with a new display that fills the 300 x 200 client area of the shared host
 * frame. The half red, half blue picture turns a wrong scale or shift into a wrong colour.
 */
#include "RealFiles.h"
#include "ScreenGrab.h"

#include "editing/ImageZoomerIds.h"
#include "editing/imagezoomer.h"
#include "editing/wxImageDisplay.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/slider.h>

namespace vokabrix::editing {
namespace {

using namespace vokabrix::test;

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = hostFrame(wxSize(300, 200));
        display = new wxImageDisplay(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200));
        // The grabs read the real screen, so the display must be visible before a test starts. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(waitFor([&] { return display->IsShownOnScreen(); }));
        processEvents();
    }

    wxBitmap halves() {
        wxImage image(wxString::FromUTF8(RealFiles::get().png));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(image.IsOk());
        return wxBitmap(image);
    }

    wxFrame* frame = nullptr;
    wxImageDisplay* display = nullptr;
};

TEST_F(DisplayTest, IsKnownByItsClassName) {
    // The lookup by name finds only classes registered with wxWidgets' run-time class macros, so
    // it fails if the class loses them or changes its name.
    const wxClassInfo* info = wxClassInfo::FindClass("wxImageDisplay");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(display->IsKindOf(info));
    EXPECT_TRUE(info->IsKindOf(wxCLASSINFO(wxPanel)));
    EXPECT_EQ(display->zoom, 1.0);
    EXPECT_FALSE(display->hasBitmap || display->hasMetafile || display->dragging);
}

TEST_F(DisplayTest, ANewDisplayPaintsWhite) {
    const wxImage shot = grabClient(display);
    EXPECT_EQ(countPixels(shot, wxRect(shot.GetSize()), isWhite),
              shot.GetWidth() * shot.GetHeight());
}

// One setting of the display and the colours expected at points of the client area. The offsets
// are in unscaled picture pixels, the points in screen pixels.
struct PaintCase {
    const char* name;
    double zoom;
    int offsetX, offsetY;
    std::vector<std::pair<wxPoint, bool (*)(Colour)>> expect;
};

// The 200 x 100 picture: left half red, right half blue; the client area is 300 x 200.
TEST_F(DisplayTest, PaintsTheBitmapScaledAndShiftedAndWipesTheRest) {
    // The picture's corner lies at offset times zoom. For "zoom 0.5 shifted" that is 40 * 0.5 = 20
    // and 20 * 0.5 = 10; red then covers x from 20 to 69, blue from 70 to 119, and 125 is white
    // again. With zoom 2 and -50 the picture starts at -100, so the colours change at x = 100.
    const PaintCase cases[] = {
        {"zoom 1",
         1.0,
         0,
         0,
         {{{50, 50}, isRed}, {{150, 50}, isBlue}, {{250, 50}, isWhite}, {{50, 150}, isWhite}}},
        {"zoom 0.5",
         0.5,
         0,
         0,
         {{{25, 25}, isRed},
          {{75, 25}, isBlue},
          {{150, 25}, isWhite},
          {{25, 70}, isWhite},
          {{99, 25}, isBlue},
          {{101, 25}, isWhite}}},
        {"zoom 0.5 shifted",
         0.5,
         40,
         20,
         {{{15, 5}, isWhite}, {{25, 15}, isRed}, {{100, 40}, isBlue}, {{125, 40}, isWhite}}},
        {"zoom 2 shifted back",
         2.0,
         -50,
         -25,
         {{{50, 50}, isRed}, {{150, 50}, isBlue}, {{50, 180}, isWhite}}},
        {"right edge left of the window", 0.5, -100, 0, {{{25, 25}, isBlue}, {{100, 25}, isWhite}}},
        {"unusable zoom", 0.0, 0, 0, {{{25, 25}, isWhite}}},
    };
    display->setBitmap(halves());
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Plain fields, so setting them paints nothing by itself; grabClient asks for the repaint.
        display->zoom = c.zoom;
        display->offsetX = c.offsetX;
        display->offsetY = c.offsetY;
        const wxImage shot = grabClient(display);
        for (const auto& [at, test] : c.expect) {
            const Colour got = colourAt(shot, at.x, at.y);
            EXPECT_TRUE(test(got))
                << "at " << at.x << "," << at.y << ": " << got.r << " " << got.g << " " << got.b;
        }
    }
}

TEST_F(DisplayTest, PaintsAMetafileScaled) {
    display->setMetafile(metafile::Metafile::fromFile(RealFiles::get().emfHalves));
    // The points tested lie at least 30 pixels from the seam and from the picture's right and
    // lower edges, so a size that is slightly off does no harm.
    display->zoom = 0.5; // about 200 x 150
    const wxImage shot = grabClient(display);
    EXPECT_TRUE(isRed(colourAt(shot, 50, 75)));
    EXPECT_TRUE(isBlue(colourAt(shot, 150, 75)));
    EXPECT_TRUE(isWhite(colourAt(shot, 250, 75)));
    EXPECT_TRUE(isWhite(colourAt(shot, 50, 180)));
}

TEST_F(DisplayTest, AMetafileHidesTheBitmapStillHeld) {
    display->setBitmap(halves());
    // Bytes that are no metafile still switch the display over. With nothing to draw, a fully
    // white area proves that the bitmap still held is not painted instead.
    display->setMetafile(metafile::Metafile::fromBytes("no metafile"));
    EXPECT_FALSE(display->hasBitmap);
    EXPECT_TRUE(display->hasMetafile);
    EXPECT_TRUE(display->bitmap.IsOk());
    const wxImage shot = grabClient(display);
    EXPECT_EQ(countPixels(shot, wxRect(shot.GetSize()), isWhite),
              shot.GetWidth() * shot.GetHeight());

    // Unlike setMetafile, this also lets go of the bitmap itself.
    display->clearPicture();
    EXPECT_FALSE(display->hasMetafile || display->hasBitmap || display->bitmap.IsOk());
}

TEST_F(DisplayTest, RepaintsReuseTheScaledPicture) {
    display->setBitmap(halves());
    display->zoom = 0.5;
    grabClient(display);
    grabClient(display);
    // Two grabs repaint at least twice, yet the picture was scaled once. The count rises with a
    // new zoom or picture, not with the number of paints.
    EXPECT_EQ(display->renderCount(), 1);
    display->offsetX = 10; // a shift needs no new scaling
    grabClient(display);
    EXPECT_EQ(display->renderCount(), 1);
    display->zoom = 0.25;
    grabClient(display);
    EXPECT_EQ(display->renderCount(), 2);
    display->zoom = 1.0; // drawn as it is
    grabClient(display);
    EXPECT_EQ(display->renderCount(), 2);

    // At zoom 1 a metafile still has to be rendered once, where the bitmap above needed nothing;
    // the second grab reuses the result.
    display->setMetafile(metafile::Metafile::fromFile(RealFiles::get().emfPlot));
    grabClient(display);
    grabClient(display);
    EXPECT_EQ(display->renderCount(), 3);
}

TEST_F(DisplayTest, AHugeZoomScalesOnlyWhatIsVisible) {
    display->setBitmap(halves());
    // Scaled whole, that would be 15 GB at three bytes a pixel.
    display->zoom = 500; // 100000 x 50000 if scaled whole
    const wxImage shot = grabClient(display);
    EXPECT_TRUE(isRed(colourAt(shot, 10, 10)));
    // The corner moves to -150 * 500 = -75000, so picture column 150 starts at the window's left
    // edge. One picture pixel is 500 screen pixels wide, so it fills the whole window.
    display->offsetX = -150; // the blue half comes into view
    const wxImage moved = grabClient(display);
    EXPECT_TRUE(isBlue(colourAt(moved, 10, 10)));
}

// A mouse event to send. leftDown is the button state the event reports, apart from its type, so a
// motion can arrive with the button already up.
struct MouseStep {
    wxEventType type;
    int x, y;
    bool leftDown;
};

// Steps sent in order, and the offsets expected after the last one when both start at 0.
struct DragCase {
    const char* name;
    double zoom;
    std::vector<MouseStep> steps;
    int dx, dy;
};

TEST_F(DisplayTest, DragMovesTheOffsetsInUnscaledPixels) {
    // Each movement is divided by the zoom: 30 / 0.5 = 60. Motion and release both count from the
    // position before, so 10 and then 5 make 15. 3 / 2 and -3 / 2 become 1 and -1, where rounding
    // down would give -2. Zoom 0 must leave the offsets as they are.
    const DragCase cases[] = {
        {"30 pixels right at zoom 0.5",
         0.5,
         {{wxEVT_LEFT_DOWN, 10, 10, true}, {wxEVT_LEFT_UP, 40, 10, false}},
         60,
         0},
        {"motion then release",
         1.0,
         {{wxEVT_LEFT_DOWN, 10, 10, true},
          {wxEVT_MOTION, 20, 15, true},
          {wxEVT_LEFT_UP, 25, 15, false}},
         15,
         5},
        {"quotients truncated toward zero",
         2.0,
         {{wxEVT_LEFT_DOWN, 0, 0, true}, {wxEVT_LEFT_UP, 3, -3, false}},
         1,
         -1},
        {"a click without moving",
         0.5,
         {{wxEVT_LEFT_DOWN, 10, 10, true}, {wxEVT_LEFT_UP, 10, 10, false}},
         0,
         0},
        {"motion without a button",
         1.0,
         {{wxEVT_LEFT_DOWN, 10, 10, true}, {wxEVT_MOTION, 50, 50, false}},
         0,
         0},
        {"release without a press", 1.0, {{wxEVT_LEFT_UP, 50, 50, false}}, 0, 0},
        {"zoom 0 from a card file",
         0.0,
         {{wxEVT_LEFT_DOWN, 0, 0, true}, {wxEVT_LEFT_UP, 30, 30, false}},
         0,
         0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        display->zoom = c.zoom;
        display->offsetX = display->offsetY = 0;
        // "motion without a button" sends no release, so a drag still marked as running would
        // otherwise leak into "release without a press".
        display->dragging = false;
        for (const MouseStep& s : c.steps) {
            wxMouseEvent event(s.type);
            event.SetPosition(wxPoint(s.x, s.y));
            event.SetLeftDown(s.leftDown);
            event.SetEventObject(display);
            // Goes straight to the display's handlers, so the real pointer's place does not
            // matter.
            display->ProcessWindowEvent(event);
        }
        EXPECT_EQ(display->offsetX, c.dx);
        EXPECT_EQ(display->offsetY, c.dy);
    }
}

TEST(ImageZoomer, SliderSetsTheZoom) {
    auto* frame = hostFrame(wxSize(300, 200));
    auto* zoomer = new imagezoomer(frame, wxID_ANY);
    EXPECT_EQ(zoomer->display()->GetId(), imagezoomer_ids::kDisplay);
    EXPECT_EQ(zoomer->slider()->GetId(), imagezoomer_ids::kSlider);
    // The slider starts at 1 while the zoom is 1.0, which belongs to position 25: the zoom follows
    // slider events, not the starting position.
    EXPECT_EQ(zoomer->slider()->GetValue(), 1);
    EXPECT_EQ(zoomer->display()->zoom, 1.0);
    // The zoom is the position divided by 25: 50 gives 2.0 and 1 gives 0.04.
    for (auto [position, zoom] : {std::pair{25, 1.0}, {50, 2.0}, {1, 0.04}}) {
        // SetValue sends no event, so the slider and the handmade event both get the position.
        zoomer->slider()->SetValue(position);
        wxCommandEvent event(wxEVT_SLIDER, imagezoomer_ids::kSlider);
        event.SetEventObject(zoomer->slider());
        event.SetInt(position);
        zoomer->slider()->ProcessWindowEvent(event);
        EXPECT_DOUBLE_EQ(zoomer->display()->zoom, zoom);
    }
    EXPECT_TRUE(zoomer->showBitmap(wxBitmap(10, 10)));
    EXPECT_TRUE(zoomer->display()->hasBitmap);
    // Even an empty metafile is accepted and becomes the picture shown.
    EXPECT_TRUE(zoomer->showMetafile(metafile::Metafile()));
    EXPECT_TRUE(zoomer->display()->hasMetafile);
}

} // namespace
} // namespace vokabrix::editing
