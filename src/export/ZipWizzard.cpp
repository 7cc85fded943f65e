/*
 * Builds a four-page wizard in which the two path pages each keep a field, a button that fills it
 * through the prompter, and a check that runs when the page is about to change. A failed check
 * shows a message and vetoes the change, so the user stays on that page. The texts typed or chosen
 * first land in the pages; onFinished copies them into the wizard, where the caller reads them
 * after run. The pages must be created and chained before run, which starts at intro_ and follows
 * the links.
 */
#include "export/ZipWizzard.h"

#include "export/CardFileSearch.h"
#include "gui/Encoding.h"
#include "gui/Paths.h"
#include "gui/Prompter.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vokabrix::exporting {
namespace {

// The line breaks belong to the text, because a static text does not wrap by itself: a longer line
// would make its page wider.
const wchar_t* const kIntroText = L"Dieser Assistent ermöglicht es Dir, eine komprimierte \n"
                                  L"Lernkartei zu laden, also z.B. eine Lernkartei, die mit \n"
                                  L"\"Zip Speichern\" gespeichert wurde.\n"
                                  L"\n"
                                  L"Achtung! Wenn bereits eine Kartei geladen ist, sollte\n"
                                  L"diese vorher gespeichert werden, Änderungen gehen\n"
                                  L"sonst verloren!\n"
                                  L"\n"
                                  L"In diesem Fall sollte man jetzt \"Abbruch\" drücken!";
const wchar_t* const kFileText = L"Wähle nun die Zipdatei aus, die geladen werden soll:";
const wchar_t* const kFolderText = L"Wähle nun einen Ordner aus, in dem\n"
                                   L" die Kartei angelegt werden soll!\n"
                                   L"Bei Bedarf kann auch ein neuer Ordner\n"
                                   L"erstellt werden.";
const wchar_t* const kClosingText = L"Prima! Ab jetzt solltest Du die Kartei aus dem \n"
                                    L"gewählten Ordner laden, nicht wieder mit\n"
                                    L"\"Zip laden\", damit Du auch Deinen Lern-\n"
                                    L"stand speichern kannst!";
const wchar_t* const kMissingFile = L"Die gewählte Datei existiert nicht!";
const wchar_t* const kMissingFolder = L"Der Ordner existiert nicht!";
const wchar_t* const kFolderNotEmpty =
    L"Der Ordner ist nicht leer, bitte einen anderen wählen oder neu erstellen!";

// Gives the wizard its side picture, or wxNullBitmap when the file is missing or cannot be read,
// so that a lost picture does not stop the wizard. dataFile returns a path even when it found
// nothing, hence the check before loading.
wxBitmap wizardPicture() {
    const wxString path = gui::dataFile("wizard.png");
    if (!wxFileName::FileExists(path))
        return wxNullBitmap;
    // LoadFile can read a PNG only with its handler registered. The lookup avoids adding a second
    // one; wxImage takes ownership of the handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_PNG))
        return wxNullBitmap;
    return wxBitmap(image);
}

// A text field with its label and button, as both path pages show them.
wxTextCtrl* addPathControls(wxWizardPageSimple* page, const wxString& label, int fieldId,
                            int buttonId, const wxString& buttonLabel) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, ids::kWizardText, label),
               wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    // The page is the parent of the controls and deletes them, so the returned pointer is valid
    // only as long as the page lives.
    auto* field = new wxTextCtrl(page, fieldId, wxEmptyString);
    sizer->Add(field, wxSizerFlags(0).Expand().Border(wxALL, 5));
    sizer->Add(new wxButton(page, buttonId, buttonLabel),
               wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));
    // From here on the page owns the sizer. Fit then gives the page the size its controls need.
    page->SetSizer(sizer);
    sizer->Fit(page);
    return field;
}

} // namespace

WizardPage::WizardPage(wxWizard* parent) : wxWizardPageSimple(parent) {
    new wxStaticText(this, ids::kWizardText, kIntroText);
}

WizardPage1::WizardPage1(wxWizard* parent) : wxWizardPageSimple(parent) {
    // A wide literal: a narrow one is converted by the locale, and in the plain
    // C locale its "ä" made the whole label empty.
    field_ = addPathControls(this, kFileText, ids::kZipFileField, ids::kChooseZipFile,
                             L"Datei auswählen");
    // The click arrives here because command events travel from the button up to its parent; the
    // id picks out this button.
    Bind(wxEVT_BUTTON, &WizardPage1::onChoose, this, ids::kChooseZipFile);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &WizardPage1::onChanging, this);
}

// Puts the selector's answer into the field without checking it. The field can also be typed into,
// so onChanging is the one place that checks.
void WizardPage1::onChoose(wxCommandEvent&) {
    field_->SetValue(gui::prompter().fileSelector(L"Gezippte Lernkartei wählen:", wxEmptyString,
                                                  wxEmptyString, "*.zip", wxFD_OPEN, this));
}

void WizardPage1::onChanging(wxWizardEvent& event) {
    // Stored before the check, so after a veto path_ holds the rejected text. The wizard copies it
    // only on finishing, and leaving this page requires a check that passed.
    path_ = field_->GetValue();
    if (!wxFileName::FileExists(path_)) {
        gui::prompter().message(kMissingFile, "Message", this);
        event.Veto();
    }
}

WizardPage2::WizardPage2(wxWizard* parent) : wxWizardPageSimple(parent) {
    field_ = addPathControls(this, kFolderText, ids::kTargetFolderField, ids::kChooseTargetFolder,
                             L"Ordner auswählen.");
    Bind(wxEVT_BUTTON, &WizardPage2::onChoose, this, ids::kChooseTargetFolder);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &WizardPage2::onChanging, this);
}

void WizardPage2::onChoose(wxCommandEvent&) {
    field_->SetValue(
        gui::prompter().dirSelector(L"Verzeichnis für die Kartei:", wxEmptyString, this));
}

void WizardPage2::onChanging(wxWizardEvent& event) {
    folder_ = field_->GetValue();
    // The order matters: only a folder that exists is searched for files. A missing folder and a
    // filled one each get their own message, and both keep the user on the page.
    if (!wxFileName::DirExists(folder_)) {
        gui::prompter().message(kMissingFolder, "Message", this);
        event.Veto();
    } else if (folderHoldsFiles(gui::pathFromWx(folder_))) {
        gui::prompter().message(kFolderNotEmpty, "Message", this);
        event.Veto();
    }
}

WizardPage3::WizardPage3(wxWizard* parent) : wxWizardPageSimple(parent) {
    new wxStaticText(this, ids::kWizardText, kClosingText);
}

ZipWizzard::ZipWizzard(wxWindow* parent, wxWindowID id, const wxPoint& pos) {
    // Must come before Create, which reads the extra style when it lays out the button row. This
    // is why the base class is default-constructed and then created in a second step.
    SetExtraStyle(wxWIZARD_EX_HELPBUTTON);
    Create(parent, id, "ZipWizzard", wizardPicture(), pos,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    // The pages are children of the wizard, which deletes them; the members are plain pointers for
    // access.
    intro_ = new WizardPage(this);
    filePage_ = new WizardPage1(this);
    folderPage_ = new WizardPage2(this);
    closing_ = new WizardPage3(this);
    // Each call sets the link in both directions. The middle call, for example, makes folderPage_
    // the next page of filePage_ and filePage_ the previous one of folderPage_. closing_ has no
    // next page, which makes the wizard offer its finish button there.
    wxWizardPageSimple::Chain(intro_, filePage_);
    wxWizardPageSimple::Chain(filePage_, folderPage_);
    wxWizardPageSimple::Chain(folderPage_, closing_);
    // The wizard takes the size of its largest page.
    for (wxWizardPage* page :
         {static_cast<wxWizardPage*>(intro_), static_cast<wxWizardPage*>(filePage_),
          static_cast<wxWizardPage*>(folderPage_), static_cast<wxWizardPage*>(closing_)})
        GetPageAreaSizer()->Add(page);
    Bind(wxEVT_WIZARD_FINISHED, &ZipWizzard::onFinished, this);
}

bool ZipWizzard::run() {
    return RunWizard(intro_);
}

// Takes over the paths the pages stored when they were left. It runs before RunWizard returns, so
// both are filled when run gives true; a cancelled wizard does not get here.
void ZipWizzard::onFinished(wxWizardEvent& event) {
    zipFile_ = filePage_->path();
    targetFolder_ = folderPage_->folder();
    event.Skip();
}

} // namespace vokabrix::exporting
