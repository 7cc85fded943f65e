#include "editing/textloader.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "editing/TextLoaderIds.h"
#include "editing/core/CardTextFile.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace vokabrix::editing {
namespace {

wxFont textFont(wxFontFamily family) {
    return wxFont(14, family, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

} // namespace

textloader::textloader(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
    : wxPanel(parent, id, pos, size, style) {
    using namespace textloader_ids;
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_STATIC, "Text:\n"),
                wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    fileButton_ = new wxButton(this, kFileButton, "...");
    column->Add(fileButton_, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    latexBox_ = new wxCheckBox(this, kLatex, "LaTeX");
    column->Add(latexBox_, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    sizer->Add(column, wxSizerFlags(0).CenterVertical().Border(wxALL, 5));

    textCtrl_ = new wxTextCtrl(this, kText, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_RICH2);
    textCtrl_->SetFont(textFont(wxFONTFAMILY_ROMAN));
    sizer->Add(textCtrl_, wxSizerFlags(1).Expand().Border(wxALL, 5));
    SetSizerAndFit(sizer);

    fileButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { chooseFile(); });
    latexBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { switchFont(); });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { textCtrl_->SetFocus(); });
    // Tab from the control before the panel lands on its first child, the
    // "..." button; the text comes first. Shift+Tab from the text still
    // reaches "LaTeX" and "...", and a click on the button keeps its focus.
    fileButton_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (!IsDescendant(event.GetWindow()) && !wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY))
            textCtrl_->SetFocus();
    });
}

void textloader::chooseFile() {
    const wxString path = gui::prompter().fileSelector(
        wxString::FromUTF8("Wählen Sie eine Textdatei:"), "", "", gui::kAnyFile, wxFD_OPEN, this);
    wxString why;
    if (!path.empty() && !loadFile(path, &why))
        gui::prompter().error(why.empty() ? wxString("Fehler beim Laden der Datei!") : why);
}

bool textloader::loadFile(const wxString& path, wxString* error) {
    std::string bytes;
    if (!readTextFile(gui::pathFromWx(path), bytes))
        return false;
    // One line end in the control, as the card view shows the file: CR LF and
    // a lone CR (older Mac files) become LF, so gaps count one per line end.
    wxString text = gui::decodeTextFile(bytes);
    if (text.find(wxUniChar(0)) != wxString::npos) {
        // Such a text would end at its first NUL in the panel: it is left as it was.
        if (error)
            *error = wxString::Format(
                wxString::FromUTF8("Die Datei „%s“ enthält Nullbytes und ist keine Textdatei, "
                                   "die Vokabrix lesen kann (lesbar sind Windows-1252, UTF-8 "
                                   "und UTF-16 mit Byte-Order-Mark). Der Text bleibt, wie er war."),
                path);
        return false;
    }
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    textCtrl_->ChangeValue(text);
    return true;
}

void textloader::clear() {
    textCtrl_->Clear();
}

wxString textloader::text() const {
    return textCtrl_->GetValue();
}

std::string textloader::fileBytes() const {
    return toCrLf(gui::toCp1252(text()));
}

bool textloader::saveText(const wxString& path) {
    if (text().empty())
        return false;
    if (writeFileAtomically(gui::pathFromWx(path), fileBytes()))
        return true;
    gui::prompter().error("Fehler beim Speichern der Textdatei!");
    return false;
}

bool textloader::isLatex() const {
    return latexBox_->GetValue();
}

void textloader::setLatex(bool on) {
    latexBox_->SetValue(on);
}

void textloader::switchFont() {
    textCtrl_->SetFont(textFont(isLatex() ? wxFONTFAMILY_MODERN : wxFONTFAMILY_ROMAN));
}

} // namespace vokabrix::editing
