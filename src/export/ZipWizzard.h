#pragma once

// The wizard of "Zip laden": asks for the archive and for an empty folder to
// unpack it into, and checks both when the user leaves their pages. It only
// collects the two paths; the command unpacks.

#include "export/ZipWizzardIds.h"

#include <wx/wizard.h>

class wxTextCtrl;
class wxWizardEvent;

namespace vokabrix::exporting {

// The introduction with its warning about the open card file.
class WizardPage : public wxWizardPageSimple {
public:
    explicit WizardPage(wxWizard* parent);
};

// The archive to unpack.
class WizardPage1 : public wxWizardPageSimple {
public:
    explicit WizardPage1(wxWizard* parent);
    const wxString& path() const { return path_; }
    wxTextCtrl* field() const { return field_; }

private:
    void onChoose(wxCommandEvent& event);
    void onChanging(wxWizardEvent& event);

    wxString path_;
    wxTextCtrl* field_ = nullptr;
};

// The folder to unpack into: it must exist and hold no files.
class WizardPage2 : public wxWizardPageSimple {
public:
    explicit WizardPage2(wxWizard* parent);
    const wxString& folder() const { return folder_; }
    wxTextCtrl* field() const { return field_; }

private:
    void onChoose(wxCommandEvent& event);
    void onChanging(wxWizardEvent& event);

    wxString folder_;
    wxTextCtrl* field_ = nullptr;
};

// The closing advice.
class WizardPage3 : public wxWizardPageSimple {
public:
    explicit WizardPage3(wxWizard* parent);
};

class ZipWizzard : public wxWizard {
public:
    explicit ZipWizzard(wxWindow* parent, wxWindowID id = ids::kZipWizard,
                        const wxPoint& pos = wxDefaultPosition);

    // Runs the wizard modally from its first page; true when it was finished.
    bool run();

    // Both "" unless the wizard was finished.
    const wxString& zipFile() const { return zipFile_; }
    const wxString& targetFolder() const { return targetFolder_; }

    WizardPage* introPage() const { return intro_; }
    WizardPage1* filePage() const { return filePage_; }
    WizardPage2* folderPage() const { return folderPage_; }
    WizardPage3* closingPage() const { return closing_; }

private:
    void onFinished(wxWizardEvent& event);

    wxString zipFile_;
    wxString targetFolder_;
    WizardPage* intro_ = nullptr;
    WizardPage1* filePage_ = nullptr;
    WizardPage2* folderPage_ = nullptr;
    WizardPage3* closing_ = nullptr;
};

} // namespace vokabrix::exporting
