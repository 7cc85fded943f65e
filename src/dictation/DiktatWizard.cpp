/*
 * Builds the dictation wizard and passes the data from page to page. Page 1 holds back the Next
 * button's step until there is text that can be stored. When a page has become visible,
 * onPageChanged() fills it from the one before: page 2 gets the text, page 3 gets page 2's text
 * with its boundaries. Leaving page 3 or cancelling first completes a running recording.
 */
#include "dictation/DiktatWizard.h"

#include "dictation/DiktatWizardIds.h"
#include "gui/LabelSize.h"
#include "gui/StorableText.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vokabrix::dictation {

// The page is the parent and deletes the label. The literals hold umlauts, so they are converted
// as UTF-8 whatever the locale.
wxStaticText* instruction(wxWizardPage* page, const char* utf8) {
    auto* text = new wxStaticText(page, wxID_ANY, wxString::FromUTF8(utf8));
    gui::fitLabelToFont(*text);
    return text;
}

DiktatWizardPage1::DiktatWizardPage1(wxWizard* parent) : wxWizardPageSimple(parent) {
    // Set before the controls are created, since they take their font from the page at creation.
    SetFont(wxFont(14, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(instruction(this, "Füge hier den Text für das Diktat ein. Achte darauf, \ndass nach "
                               "Satzzeichen stets ein Leerzeichen steht, \nalso \"Er sagte, dass "
                               "er mich mag\" statt \"Er \nsagte,dass er mich mag\"."),
             wxSizerFlags().Border(wxALL, 5).Center());
    inputText_ = new wxTextCtrl(this, ids::kInputText, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, wxTE_MULTILINE);
    top->Add(inputText_, wxSizerFlags(1).Border(wxALL, 5).Expand());
    SetSizerAndFit(top);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &DiktatWizardPage1::onChanging, this);
}

void DiktatWizardPage1::onChanging(wxWizardEvent& event) {
    // GetDirection() is true for a step forward; going back is allowed with any text. An empty
    // text is vetoed without asking confirmStorable().
    if (!event.GetDirection())
        return;
    // Nothing to dictate; and the user hears of characters the text file cannot hold.
    if (inputText_->IsEmpty() || !gui::confirmStorable(inputText_->GetValue(), this))
        event.Veto();
}

DiktatWizard::DiktatWizard(wxWindow* parent) {
    // The extra style has to be set before Create(), which builds the buttons; hence the two-step
    // creation.
    SetExtraStyle(wxWIZARD_EX_HELPBUTTON);
    Create(parent, ids::kWizard, "DiktatWizard", wxNullBitmap, wxDefaultPosition,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    page1_ = new DiktatWizardPage1(this);
    page2_ = new DiktatWizardPage2(this);
    page3_ = new DiktatWizardPage3(this);
    // Chaining sets both the next and the previous page of each pair, which drives the Next and
    // Back buttons.
    wxWizardPageSimple::Chain(page1_, page2_);
    wxWizardPageSimple::Chain(page2_, page3_);
    // The wizard takes the size of its largest page.
    for (wxWizardPage* page :
         {static_cast<wxWizardPage*>(page1_), static_cast<wxWizardPage*>(page2_),
          static_cast<wxWizardPage*>(page3_)})
        GetPageAreaSizer()->Add(page);

    Bind(wxEVT_WIZARD_PAGE_CHANGED, &DiktatWizard::onPageChanged, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &DiktatWizard::onPageChanging, this);
    Bind(wxEVT_WIZARD_CANCEL, &DiktatWizard::onCancel, this);
}

bool DiktatWizard::run() {
    return RunWizard(page1_);
}

// Runs for steps in both directions: coming back from page 3 to page 2 starts page 2 again from
// the text of page 1, and the boundaries are computed anew.
void DiktatWizard::onPageChanged(wxWizardEvent& event) {
    if (event.GetPage() == page2_)
        page2_->start(page1_->inputText()->GetValue());
    else if (event.GetPage() == page3_)
        page3_->start(page2_->text(), page2_->boundaries());
}

void DiktatWizard::onPageChanging(wxWizardEvent& event) {
    // Leaving page 3 (also by finishing): the sentence being recorded is kept.
    if (event.GetPage() == page3_)
        page3_->finishRecording();
    // Skipping lets the wizard's own handling go on.
    event.Skip();
}

// Cancelling can happen on any page, so page 3 is asked without checking which one is showing.
void DiktatWizard::onCancel(wxWizardEvent& event) {
    page3_->finishRecording();
    event.Skip();
}

} // namespace vokabrix::dictation
