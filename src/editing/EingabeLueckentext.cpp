/*
 * Lets the user enter a heading and a text and collects gaps as pairs of positions in that text. A
 * selection or a set of line gaps goes through markGap(), which updates the list, the colours and
 * gaps_ together. OK closes the dialog only after the heading and the characters have passed their
 * checks; the caller can then read the fields and gaps().
 */
#include "editing/EingabeLueckentext.h"

#include "editing/StorableFields.h"
#include "editing/textloader.h"
#include "gui/StorableText.h"
#include "model/GapCards.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace vokabrix::editing {

EingabeLueckentext::EingabeLueckentext(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    const auto item = wxSizerFlags().Border(wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);

    headingText_ = new wxTextCtrl(this, cloze_ids::kHeading);
    top->Add(headingText_, wxSizerFlags(item).Expand());

    textPanel_ = new textloader(this, cloze_ids::kTextPanel, wxDefaultPosition, wxSize(100, 80),
                                wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    top->Add(textPanel_, wxSizerFlags(item).Proportion(1).Expand());

    auto* gapButtons = new wxBoxSizer(wxHORIZONTAL);
    auto* add = new wxButton(this, cloze_ids::kAdd, wxString::FromUTF8("&Hinzufügen"));
    auto* allLines = new wxButton(this, cloze_ids::kAllLines, "Alle Zeilen (&Gedicht)");
    gapButtons->Add(add, item);
    gapButtons->Add(allLines, item);
    top->Add(gapButtons, item);

    gapList_ = new wxListBox(this, cloze_ids::kGapList, wxDefaultPosition, wxDefaultSize, 0,
                             nullptr, wxLB_SINGLE);
    top->Add(gapList_, wxSizerFlags(item).Expand());

    auto* okCancel = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    ok->SetDefault();
    okCancel->Add(ok, item);
    okCancel->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), item);
    top->Add(okCancel, item);

    SetSizer(top);
    top->SetSizeHints(this);
    CentreOnParent();

    // The handlers are bound to the buttons themselves, not by identifier on the dialog: numbers
    // recur between identifier sets, as 10001 does for kAdd here and kText in textloader_ids.
    add->Bind(wxEVT_BUTTON, &EingabeLueckentext::onAdd, this);
    add->Bind(wxEVT_UPDATE_UI, &EingabeLueckentext::onUpdateAdd, this);
    allLines->Bind(wxEVT_BUTTON, &EingabeLueckentext::onAllLines, this);
    ok->Bind(wxEVT_BUTTON, &EingabeLueckentext::onOk, this);
}

// The list row and the entry in gaps_ are added in the same call, so both keep the same order.
void EingabeLueckentext::markGap(long start, long end, bool verdecken) {
    gapList_->Append(wxString::Format("%ld; %ld", start, end));
    wxTextAttr marked(wxColour(255, 0, 0), wxColour(0, 255, 255));
    textPanel_->textCtrl()->SetStyle(start, end, marked);
    gaps_.push_back({std::int32_t(start), std::int32_t(end), verdecken});
}

void EingabeLueckentext::onAdd(wxCommandEvent&) {
    long start = 0, end = 0;
    textPanel_->textCtrl()->GetSelection(&start, &end);
    // Without a selection both positions are equal and nothing is added. Selecting the characters
    // at 4 to 8 gives 4 and 9, listed as "4; 9".
    if (start < end)
        markGap(start, end, false);
}

void EingabeLueckentext::onAllLines(wxCommandEvent&) {
    // lineGaps() decides verdecken for each gap, whereas onAdd() passes false.
    for (const Luecke& gap : lineGaps(textPanel_->textCtrl()->GetValue().ToStdWstring()))
        markGap(gap.start, gap.end, gap.verdecken);
}

void EingabeLueckentext::onUpdateAdd(wxUpdateUIEvent& event) {
    long start = 0, end = 0;
    textPanel_->textCtrl()->GetSelection(&start, &end);
    event.Enable(start < end);
}

// Skip() passes the click on to wxDialog's own OK handling, which ends the dialog; without it the
// window stays open with its input. The second check runs only when the first succeeds.
void EingabeLueckentext::onOk(wxCommandEvent& event) {
    // The heading goes into the card file as the card entry's does; and the
    // user hears of characters the text file cannot hold before anything is stored.
    if (confirmNoFormatTags({{wxString::FromUTF8("Überschrift"), headingText_->GetValue()}},
                            this) &&
        gui::confirmStorable(headingText_->GetValue() + textPanel_->textCtrl()->GetValue(), this))
        event.Skip();
}

} // namespace vokabrix::editing
