#include "gui/LabelSize.h"

#include <wx/tokenzr.h>

#include <algorithm>

namespace vokabrix::gui {

void fitLabelToFont(wxStaticText& text) {
    const wxFont font = text.GetFont();
    int width = 0, height = 0;
    // Every line as high as one with ascenders and descenders, also an empty one.
    int lineHeight = 0;
    text.GetTextExtent("Ag", nullptr, &lineHeight, nullptr, nullptr, &font);
    for (const wxString& line : wxSplit(text.GetLabelText(), '\n', '\0')) {
        int w = 0;
        text.GetTextExtent(line, &w, nullptr, nullptr, nullptr, &font);
        width = std::max(width, w);
        height += lineHeight;
    }
    // The toolkit's label adds a little room of its own around the text.
    text.SetMinSize(wxSize(width + 4, height + 4));
    text.InvalidateBestSize();
}

} // namespace vokabrix::gui
