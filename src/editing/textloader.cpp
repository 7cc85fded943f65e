#include "editing/textloader.h"

#include "common/AtomicFile.h"
#include "editing/TextLoaderIds.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "model/GapCards.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace vokabrix::editing {
namespace {

wxFont textFont(bool latex) {
    return wxFont(14, latex ? wxFONTFAMILY_MODERN : wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL,
                  wxFONTWEIGHT_NORMAL);
}

} // namespace

textloader::textloader(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxStaticText(this, wxID_ANY, "Text:\n"),
                 wxSizerFlags().Border(wxALL, 5).CenterHorizontal());
    fileButton_ = new wxButton(this, textloader_ids::kFileButton, "...");
    buttons->Add(fileButton_, wxSizerFlags().Border(wxALL, 5).CenterHorizontal());
    latexBox_ = new wxCheckBox(this, textloader_ids::kLatex, "LaTeX");
    buttons->Add(latexBox_, wxSizerFlags().Border(wxALL, 5).CenterHorizontal());

    textCtrl_ = new wxTextCtrl(this, textloader_ids::kText, wxEmptyString, wxDefaultPosition,
                               wxDefaultSize, wxTE_MULTILINE | wxTE_RICH2);
    textCtrl_->SetFont(textFont(false));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(buttons, wxSizerFlags().Border(wxALL, 5).CenterVertical());
    row->Add(textCtrl_, wxSizerFlags(1).Border(wxALL, 5).Expand());
    SetSizerAndFit(row);

    fileButton_->Bind(wxEVT_BUTTON, &textloader::onFile, this);
    latexBox_->Bind(wxEVT_CHECKBOX, &textloader::onLatex, this);
    Bind(wxEVT_SET_FOCUS, &textloader::onFocus, this);
}

bool textloader::saveText(const wxString& path) {
    const wxString text = textCtrl_->GetValue();
    if (text.empty())
        return false;
    if (!writeCardText(gui::pathFromWx(path), gui::toCp1252(text))) {
        gui::prompter().error("Fehler beim Speichern der Textdatei!");
        return false;
    }
    return true;
}

bool textloader::loadText(const wxString& path) {
    // Only plain files: a FIFO or a device would never end.
    std::error_code ec;
    const std::string file = gui::pathFromWx(path);
    std::string bytes;
    if (!std::filesystem::is_regular_file(file, ec) || !readWholeFile(file, bytes))
        return false;
    textCtrl_->SetValue(gui::decodeTextFile(bytes));
    return true;
}

void textloader::onFile(wxCommandEvent&) {
    const wxString path =
        gui::prompter().fileSelector(wxString::FromUTF8("Wählen Sie eine Textdatei:"),
                                     wxEmptyString, wxEmptyString, "*.*", wxFD_OPEN, this);
    if (!path.empty() && !loadText(path))
        gui::prompter().error("Fehler beim Laden der Datei!");
}

void textloader::onLatex(wxCommandEvent&) {
    textCtrl_->SetFont(textFont(latexBox_->IsChecked()));
}

void textloader::onFocus(wxFocusEvent&) {
    textCtrl_->SetFocus();
}

} // namespace vokabrix::editing
