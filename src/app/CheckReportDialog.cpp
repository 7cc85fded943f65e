/*
 * Builds the window for a check report and fills it. The constructor lays out the summary, the
 * read-only text and the buttons, and passes presses of the action buttons to the caller's
 * function. show fills in the contents and may be called again while the dialog is open, which is
 * how the result of a new check replaces the old one. It has to run once before the dialog is
 * shown, since the texts start out empty.
 */
#include "app/CheckReportDialog.h"

#include "check/ReportText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vokabrix::app {
namespace {

// Applies to the window only; saveReport in the check command passes no limit.
constexpr std::size_t kEntriesShown = 500;

} // namespace

// act is kept as long as the dialog lives and called from its buttons, so whatever it captures by
// reference must outlive the dialog.
CheckReportDialog::CheckReportDialog(wxWindow* parent, std::function<void(int action)> act)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("Kartei prüfen"), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      act_(std::move(act)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    summary_ = new wxStaticText(this, wxID_ANY, wxEmptyString);
    summary_->SetFont(summary_->GetFont().Bold());
    sizer->Add(summary_, wxSizerFlags().Expand().Border(wxALL, 8));

    // wxTE_DONTWRAP keeps a long path on one line and lets the view scroll sideways.
    report_ = new wxTextCtrl(this, check_ids::kReport, wxEmptyString, wxDefaultPosition,
                             wxSize(720, 440), wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    report_->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    // The only row with a proportion, so it takes all the extra height when the dialog is
    // enlarged.
    sizer->Add(report_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, 8));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    move_ = new wxButton(this, check_ids::kMoveUnused, "&Unbenutzte Dateien verschieben");
    unify_ = new wxButton(this, check_ids::kUnifyPaths, "&Pfade vereinheitlichen");
    auto* save =
        new wxButton(this, check_ids::kSaveReport, wxString::FromUTF8("Bericht &speichern…"));
    auto* close = new wxButton(this, wxID_CLOSE, wxString::FromUTF8("Schließen"));
    for (wxButton* b : {move_, unify_, save})
        buttons->Add(b, wxSizerFlags().Border(wxRIGHT, 5));
    buttons->AddStretchSpacer();
    buttons->Add(close);
    sizer->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 8));
    SetSizerAndFit(sizer);

    // id is captured by value, because the loop variable is gone by the time a button is pressed.
    for (int id : {check_ids::kMoveUnused, check_ids::kUnifyPaths, check_ids::kSaveReport})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { act_(id); }, id);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); }, wxID_CLOSE);
    // There is no Cancel button for Escape to press, so it is mapped to the Close button.
    SetEscapeId(wxID_CLOSE);
    SetAffirmativeId(wxID_CLOSE);
    close->SetDefault();
    CentreOnParent();
}

void CheckReportDialog::show(const check::CheckReport& report, const std::string& note) {
    const std::size_t findings = report.findings();
    const wxString result =
        findings == 0 ? wxString::FromUTF8("Keine Befunde: die Kartei ist in Ordnung.")
                      : wxString::Format(wxString::FromUTF8("%zu %s, Einzelheiten unten."),
                                         findings, findings == 1 ? "Befund" : "Befunde");
    // A note goes on a line of its own above the result.
    summary_->SetLabel(note.empty() ? result : wxString::FromUTF8(note) + "\n" + result);
    // The label may have gained or lost a line, so the rows below it must be placed anew.
    Layout();
    // A text control of millions of characters would keep the window busy
    // for seconds: long sections are cut here, the saved report has them all.
    report_->ChangeValue(wxString::FromUTF8(check::reportText(report, kEntriesShown)));
    report_->ShowPosition(0);
    // Both buttons follow the report just shown. unifyPaths relies on this, as it takes the first
    // mended path without looking whether there is one.
    move_->Enable(!report.unused.empty());
    unify_->Enable(!report.mended.empty());
    // The keys go to the report, also after an action whose question and
    // progress windows took the focus: Escape closes from there.
    report_->SetFocus();
}

} // namespace vokabrix::app
