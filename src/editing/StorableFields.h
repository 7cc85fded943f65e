#pragma once

// Fields of a card typed by the user are stored between the card file's tags
// without escaping: a field holding one of those tags ("</ueberschrift>") would
// end its record when the file is read back. The windows that make cards
// refuse such a field with one message.

#include <wx/string.h>

#include <vector>

class wxWindow;

namespace vokabrix::editing {

struct NamedField {
    wxString label; // as the window names it, e.g. "Überschrift"
    wxString value;
};

// Tells the user of the first field that holds a tag of the card file format
// and returns false; true when no field holds one.
bool confirmNoFormatTags(const std::vector<NamedField>& fields, wxWindow* parent);

} // namespace vokabrix::editing
