#pragma once

// What a window shows on the (virtual) screen, for pixel checks.

#include <wx/gdicmn.h>
#include <wx/image.h>

class wxFrame;
class wxWindow;

namespace vokabrix::test {

// Paints the window now and returns its client area as the screen shows it.
wxImage grabClient(wxWindow* window);

// One frame on the screen for all windows under test: new frames placed where
// an old one was may show its pixels until they are mapped. Removes what the
// frame held before and gives it the client size.
wxFrame* hostFrame(const wxSize& clientSize);

struct Colour {
    int r, g, b;
};
Colour colourAt(const wxImage& image, int x, int y);
bool isRed(Colour c);
bool isBlue(Colour c);
bool isWhite(Colour c);
bool isCyan(Colour c);
// Dark enough to be the ink of text.
bool isDark(Colour c);
// Pixels in the rectangle for which the test holds.
int countPixels(const wxImage& image, const wxRect& area, bool (*test)(Colour));

} // namespace vokabrix::test
