/*
 * Tells the user about absent media in two ways: an error message shown once per file, and a drawn
 * bitmap that names the path.
 */
#include "display/MissingMedia.h"

#include "gui/Encoding.h"
#include "gui/Prompter.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/settings.h>

#include <set>

namespace vokabrix::display {

void reportMissing(const wxString& path, const wxString& message) {
    // Lives until the program ends, so a file is not reported again even if it reappears and
    // vanishes once more.
    static std::set<wxString> reported;
    wxFileName file(path);
    // Relative and absolute spellings of one path thus share an entry.
    file.MakeAbsolute();
    if (!reported.insert(file.GetFullPath()).second)
        return;
    gui::prompter().error(
        message.empty()
            ? wxString::Format(wxString::FromUTF8("Die Datei \"%s\" fehlt."), gui::shown(path))
            : message);
}

wxString missingText(const wxString& path) {
    return "Datei fehlt:\n" + gui::shown(path);
}

wxBitmap missingPlaceholder(const wxString& path) {
    constexpr int kWidth = 320, kHeight = 120, kMargin = 8;
    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(200, 200, 200)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(128, 128, 128)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, kWidth, kHeight);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxColour(60, 60, 60));

    // The path broken into lines that fit, from its start.
    int y = kMargin;
    const int lineHeight = dc.GetCharHeight();
    dc.DrawText("Datei fehlt:", kMargin, y);
    y += lineHeight + 2;
    wxString rest = gui::shown(path);
    // Stops at the bottom margin, so the end of a very long path is left out.
    while (!rest.empty() && y + lineHeight <= kHeight - kMargin) {
        // One measurement a line: the widths of all its beginnings at once.
        wxArrayInt widths;
        dc.GetPartialTextExtents(rest, widths);
        // Starting at one character guarantees progress even if that character is wider than the
        // 304 available pixels; widths[n] is the width of the first n + 1 characters.
        std::size_t n = 1;
        while (n < widths.size() && widths[n] <= kWidth - 2 * kMargin)
            ++n;
        dc.DrawText(rest.Left(n), kMargin, y);
        rest = rest.Mid(n);
        y += lineHeight;
    }
    // Releases the bitmap from the drawing context before it is handed out.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace vokabrix::display
