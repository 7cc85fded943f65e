#pragma once

// The cloze-text entry: a heading, a text, and gaps marked in it by selection
// or one per line ("Alle Zeilen (&Gedicht)"). The command that runs it makes
// the cards.

#include "editing/ClozeEntryIds.h"
#include "model/Records.h"

#include <wx/dialog.h>

#include <vector>

class wxListBox;
class wxTextCtrl;
class wxUpdateUIEvent;

namespace vokabrix::editing {

class textloader;

class EingabeLueckentext : public wxDialog {
public:
    EingabeLueckentext(wxWindow* parent, wxWindowID id = cloze_ids::kDialog,
                       const wxString& title = wxString::FromUTF8("Neue Lückentextkarte"),
                       const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxSize(400, 300),
                       long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    const std::vector<Luecke>& gaps() const { return gaps_; }
    wxTextCtrl* headingText() const { return headingText_; }
    textloader* textPanel() const { return textPanel_; }
    wxListBox* gapList() const { return gapList_; }

    // Lists the gap, marks it red on cyan in the text and keeps it.
    void markGap(long start, long end, bool verdecken);

private:
    void onAdd(wxCommandEvent& event);
    void onAllLines(wxCommandEvent& event);
    void onUpdateAdd(wxUpdateUIEvent& event);
    void onOk(wxCommandEvent& event);

    wxTextCtrl* headingText_ = nullptr;
    textloader* textPanel_ = nullptr;
    wxListBox* gapList_ = nullptr;
    std::vector<Luecke> gaps_;
};

} // namespace vokabrix::editing
