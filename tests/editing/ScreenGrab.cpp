/*
 * Reads from the X root window what a window really shows, and judges the pixels by colour.
 * grabClient asks for a repaint, waits for a paint event and then grabs until two pictures in a
 * row are equal. hostFrame keeps one frame for the whole process and empties it on each call, so
 * pointers to windows an earlier caller put there are dead afterwards. Most colour tests leave
 * room for slightly blended colours.
 */
#include "ScreenGrab.h"

#include "support/GuiTestSupport.h"

#include <wx/frame.h>
#include <wx/window.h>

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vokabrix::test {

namespace {

// Reads the screen through a connection of its own, as a screenshot tool does.
wxImage grabNow(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    // Opened once and kept; if opening fails, that is kept too and each grab returns an invalid
    // image.
    static Display* display = XOpenDisplay(nullptr);
    if (!display || size.x <= 0 || size.y <= 0)
        return wxImage();
    wxImage image(size.x, size.y);
    XImage* shot = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y,
                             unsigned(size.x), unsigned(size.y), AllPlanes, ZPixmap);
    if (!shot)
        return image;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // Red, green and blue are taken as 8 bits each from the top down: 0xFF8000 becomes
            // 255, 128, 0.
            const unsigned long p = XGetPixel(shot, x, y);
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    XDestroyImage(shot);
    return image;
}

// Two invalid images count as the same, so grabClient stops at once when no grab can be made.
bool same(const wxImage& a, const wxImage& b) {
    if (!a.IsOk() || !b.IsOk())
        return a.IsOk() == b.IsOk();
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

} // namespace

wxImage grabClient(wxWindow* window) {
    // Wait for the repaint asked for here, then until the screen holds still.
    int paints = 0;
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        // Passes the event on to the window's own paint handler; without it the window would not
        // draw itself.
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, count);
    window->Refresh();
    window->Update();
    waitFor([&] { return paints > 0; }, std::chrono::seconds(1));
    // The handler refers to the local paints, so it must be gone before this function returns.
    window->Unbind(wxEVT_PAINT, count);
    wxImage last = grabNow(window);
    // At most 40 rounds of 30 ms, about 1.2 seconds; a window that keeps changing yields its last
    // grab.
    for (int i = 0; i < 40; ++i) {
        processEvents(std::chrono::milliseconds(30));
        wxImage next = grabNow(window);
        if (same(last, next))
            return next;
        last = next;
    }
    return last;
}

wxFrame* hostFrame(const wxSize& clientSize) {
    static wxFrame* frame = nullptr;
    if (!frame) {
        frame = new wxFrame(nullptr, wxID_ANY, "test host", wxPoint(0, 0));
        frame->Show();
        waitFor([&] { return frame->IsShownOnScreen(); });
    }
    frame->DestroyChildren();
    frame->SetSizer(nullptr);
    frame->SetClientSize(clientSize);
    processEvents();
    return frame;
}

Colour colourAt(const wxImage& image, int x, int y) {
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

bool isRed(Colour c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
bool isBlue(Colour c) {
    return c.r < 60 && c.g < 60 && c.b > 200;
}
bool isWhite(Colour c) {
    return c.r > 245 && c.g > 245 && c.b > 245;
}
bool isCyan(Colour c) {
    return c.r < 20 && c.g > 235 && c.b > 235;
}
bool isDark(Colour c) {
    // The sum decides: 90, 90, 90 makes 270 and is dark, 100, 100, 100 is not.
    return c.r + c.g + c.b < 300;
}

int countPixels(const wxImage& image, const wxRect& area, bool (*test)(Colour)) {
    int n = 0;
    // Clipping keeps colourAt inside the image, and an area wholly outside counts 0. GetBottom and
    // GetRight are the last pixels inside, hence the + 1 in the loops.
    const wxRect clipped = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = clipped.y; y < clipped.GetBottom() + 1; ++y)
        for (int x = clipped.x; x < clipped.GetRight() + 1; ++x)
            n += test(colourAt(image, x, y));
    return n;
}

} // namespace vokabrix::test
