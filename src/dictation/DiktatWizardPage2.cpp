/*
 * Shows the text with its sentences coloured in turn and lets the user correct where they end.
 * text_ and boundaries_ hold the state; the text control is a read-only view of it. Each button
 * changes boundaries_ at the caret position, or computes them afresh, and then calls
 * colourSentences() to paint the result. start() must run before the page is used, as it supplies
 * the text.
 */
#include "dictation/DiktatWizard.h"

#include "dictation/DiktatWizardIds.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vokabrix::dictation {

DiktatWizardPage2::DiktatWizardPage2(wxWizard* parent) : wxWizardPageSimple(parent) {
    SetFont(wxFont(14, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // Shared base for the sizer flags. Center() and Proportion() change the object they are called
    // on, so the lines below apply them to copies.
    const auto item = wxSizerFlags().Border(wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(instruction(this,
                         "Die Grenzen der einzelnen Sätze werden farbig hervorgehoben.\nDabei "
                         "können Fehler passiert sein, die an dieser Stelle korrigiert\nwerden "
                         "müssen. \nGrenzen können entfernt, hinzugefügt oder verschoben "
                         "werden,\nindem man mit der Einfügemarke an die ensprechende "
                         "Stelle\ngeht und dann unten den entsprechenden Knopf drückt."),
             wxSizerFlags(item).Center());
    // Read-only, because the boundaries are positions in text_ and typing would shift the shown
    // text against them. wxTE_RICH2 matters on Windows, where a plain text control cannot show
    // coloured ranges.
    boundaryText_ = new wxTextCtrl(this, ids::kBoundaryText, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    // A few lines of the text in view while the boundaries are moved.
    boundaryText_->SetMinSize(wxSize(-1, 100));
    top->Add(boundaryText_, wxSizerFlags(item).Proportion(1).Expand());

    auto* edit = new wxBoxSizer(wxHORIZONTAL);
    auto* add = new wxButton(this, ids::kAddBoundary, wxString::FromUTF8("Zusätzlich"));
    auto* remove = new wxButton(this, ids::kRemoveBoundary, "Entfernen");
    auto* left = new wxButton(this, ids::kMoveLeft, "<<<");
    auto* right = new wxButton(this, ids::kMoveRight, ">>>");
    edit->Add(add, item);
    edit->Add(remove, item);
    edit->Add(new wxStaticText(this, wxID_ANY, "Verschieben:"), wxSizerFlags(item).Center());
    edit->Add(left, item);
    edit->Add(right, item);
    top->Add(edit, wxSizerFlags(item).Center());

    auto* again = new wxBoxSizer(wxHORIZONTAL);
    auto* recomputeButton = new wxButton(this, ids::kRecompute, "Neu Berechnen");
    again->Add(recomputeButton, item);
    top->Add(again, wxSizerFlags(item).Center());
    SetSizerAndFit(top);

    add->Bind(wxEVT_BUTTON, &DiktatWizardPage2::onAdd, this);
    remove->Bind(wxEVT_BUTTON, &DiktatWizardPage2::onRemove, this);
    left->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onMove(-1); });
    right->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onMove(1); });
    // wxWidgets sends these events again and again while idle, so the buttons follow the caret
    // without a handler for its movement. The add button is left out: it needs no existing
    // boundary.
    for (wxButton* b : {remove, left, right})
        b->Bind(wxEVT_UPDATE_UI, &DiktatWizardPage2::onUpdateAtCaret, this);
    recomputeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { recompute(); });
}

void DiktatWizardPage2::start(const wxString& text) {
    text_ = text;
    // The control must hold the text before recompute(), which colours ranges in it.
    boundaryText_->SetValue(text_);
    recompute();
}

// Replaces the whole set, so corrections made by hand are lost, both through the button and
// through start().
void DiktatWizardPage2::recompute() {
    boundaries_ = computeBoundaries(text_.ToStdWstring());
    colourSentences();
}

// Paints everything from boundaries_ each time, so a handler has to change the boundaries and call
// this, without tracking which ranges were affected.
void DiktatWizardPage2::colourSentences() {
    // Colours of boundaries that moved or went away are cleared first.
    boundaryText_->SetStyle(0, boundaryText_->GetLastPosition(),
                            wxTextAttr(*wxBLACK, boundaryText_->GetBackgroundColour()));
    for (const ColourRange& r : colourRanges(boundaries_))
        boundaryText_->SetStyle(r.from, r.to,
                                wxTextAttr(*wxBLACK, r.yellow ? *wxYELLOW : *wxGREEN));
    boundaryText_->Refresh();
}

// The caret position is used directly as a position in text_, which works as long as the control
// shows exactly that text.
long DiktatWizardPage2::caret() const {
    return boundaryText_->GetInsertionPoint();
}

void DiktatWizardPage2::onAdd(wxCommandEvent&) {
    addBoundary(boundaries_, caret());
    colourSentences();
}

void DiktatWizardPage2::onRemove(wxCommandEvent&) {
    removeBoundary(boundaries_, caret());
    colourSentences();
}

// delta is -1 for the "<<<" button and 1 for ">>>", so each click shifts the boundary by a single
// position. The text length is passed along because boundaries_ alone does not tell where the text
// ends.
void DiktatWizardPage2::onMove(int delta) {
    moveBoundary(boundaries_, caret(), delta, text_.length());
    colourSentences();
}

// Serves the remove button and both move buttons: they are enabled while boundaryAtCaret() finds a
// boundary for the caret and greyed out otherwise.
void DiktatWizardPage2::onUpdateAtCaret(wxUpdateUIEvent& event) {
    event.Enable(boundaryAtCaret(boundaries_, caret()).has_value());
}

} // namespace vokabrix::dictation
