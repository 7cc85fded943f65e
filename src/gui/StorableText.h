#pragma once

// Card texts are stored as Windows-1252. Before a text the user typed or loaded
// is stored, the user is told which of its characters the code page cannot hold.

#include <wx/string.h>

class wxWindow;

namespace vokabrix::gui {

// The characters of text that Windows-1252 cannot hold, each once, in order.
wxString unstorableCharacters(const wxString& text);

// Asks whether to go on when text holds such characters (they are then stored
// as "?"). True: go on; false: the user wants to change the text first.
bool confirmStorable(const wxString& text, wxWindow* parent = nullptr);

} // namespace vokabrix::gui
