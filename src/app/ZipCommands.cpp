// Zip commands of the "Datei" menu: open, merge and save a packed card file.
// Each is one handler here; packing and unpacking run on a worker thread.

#include "app/MainWindow.h"
#include "export/CardFileSearch.h"
#include "export/ZipArchive.h"
#include "export/ZipProgressDialog.h"
#include "export/ZipWizzard.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <stdlib.h>

#include <filesystem>

namespace vokabrix::app {
namespace fs = std::filesystem;
namespace {

const wchar_t* const kZipWildcard = L"Zipdateien (*.zip)|*.zip";
const wchar_t* const kSavePrompt = L"Wählen Sie einen Dateinamen zum Speichern:";
const wchar_t* const kMergePrompt = L"Wählen Sie eine Zipdatei zum dazuladen:";
const wchar_t* const kChooseCardFile = L"Bitte wählen Sie die Lerndatei aus dem Zipfile manuell:";
const wchar_t* const kTempFolderFailed =
    L"Der temporäre Ordner zum Auspacken der Zipdatei konnte nicht erstellt werden. Bitte wählen "
    L"oder erstellen Sie ein leeres Verzeichniszum entpacken der Zipdatei, für das Sie "
    L"Schreibrechte haben!";
const wchar_t* const kFolderNotEmpty = L"Das Verzeichnis ist nicht leer, Abbruch!";
const wchar_t* const kPacked = L"Die Zipdatei ist fertig:\n";
const wchar_t* const kSaveBeforeLoad = L"Vor dem Laden speichern?";

gui::Prompter& ask() {
    return gui::prompter();
}

// A new empty folder in the system's folder for temporary files, made in one
// step so that no other process can take its name; "" when that fails.
wxString makeTemporaryFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "lrndirXXXXXX").string();
    if (ec || !::mkdtemp(pattern.data()))
        return {};
    return gui::pathToWx(pattern);
}

bool unpackWithProgress(wxWindow* parent, const wxString& archive, const wxString& folder) {
    const ZipResult result = exporting::runWithProgress(
        parent, "Zip laden", L"Die Zipdatei wird entpackt …", [&](const ZipProgress& progress) {
            return unpackArchive(gui::pathFromWx(archive), gui::pathFromWx(folder), progress);
        });
    if (!result.ok && !result.cancelled)
        ask().error(wxString::FromUTF8(result.error));
    return result.ok;
}

// The card file at the top of folder, else the user's choice; "" to stop.
wxString findCardFile(const wxString& folder) {
    if (const auto found = findTopLevelCardFile(gui::pathFromWx(folder)))
        return gui::pathToWx(*found);
    return ask().fileSelector(kChooseCardFile, folder, wxEmptyString, L"Lernkarteien (*.lrn)|*.lrn",
                              wxFD_OPEN, nullptr);
}

} // namespace

void lern_hauptfenster::onZipOpen(wxCommandEvent&) {
    exporting::ZipWizzard wizard(this, exporting::ids::kZipWizard);
    wizard.run();
    const wxString archive = wizard.zipFile();
    const wxString folder = wizard.targetFolder();
    if (archive.empty())
        return;
    // The unpacked card file replaces the open one: unsaved changes are saved
    // or given up first, before anything is unpacked.
    if (modified() && !currentPath_.empty()) {
        const int answer =
            ask().question(kSaveBeforeLoad, "Frage:", wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
        if (answer == wxCANCEL || (answer == wxYES && !saveCardFile()))
            return;
        if (answer == wxNO)
            discardRecoveryCopy(true);
    }
    // When nothing is opened, the card file stays as it is, with its changes.
    auto keepOpenFile = [this] {
        if (modified())
            cardsChanged();
    };
    if (!unpackWithProgress(this, archive, folder))
        return keepOpenFile();
    const wxString cardFile = findCardFile(folder);
    if (cardFile.empty())
        return keepOpenFile();
    openCardFile(cardFile);
}

void lern_hauptfenster::onZipMerge(wxCommandEvent&) {
    wxString folder = makeTemporaryFolder();
    const bool ownFolder = !folder.empty();
    if (!ownFolder) {
        ask().message(kTempFolderFailed, "Message", this);
        folder = ask().dirSelector("Choose a folder", wxEmptyString, this);
        if (folder.empty())
            return;
        if (folderHoldsFiles(gui::pathFromWx(folder))) {
            ask().message(kFolderNotEmpty, "Message", this);
            return;
        }
    }
    // The unpacked files are copied into the card file folder by the merge, so
    // a folder of our own is removed afterwards whatever happened.
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ec;
            if (!path.empty())
                fs::remove_all(path, ec);
        }
    } cleanup{ownFolder ? gui::pathFromWx(folder) : std::string()};

    const wxString archive = ask().fileSelector(kMergePrompt, wxEmptyString, wxEmptyString,
                                                kZipWildcard, wxFD_OPEN, nullptr);
    if (archive.empty() || !unpackWithProgress(this, archive, folder))
        return;
    const wxString cardFile = findCardFile(folder);
    if (cardFile.empty())
        return;
    // Merged cards exist only in memory until the card file is saved; the merge
    // marks them.
    mergeCardFile(cardFile);
    refreshGrid();
}

void lern_hauptfenster::onZipSave(wxCommandEvent&) {
    // The archive takes the card file from disk; an unsaved one would be old.
    if (!saveCardFile())
        return;
    wxString path = ask().fileSelector(kSavePrompt, wxEmptyString, wxEmptyString, kZipWildcard,
                                       wxFD_SAVE, nullptr);
    if (path.empty())
        return;
    if (!wxFileName(path).HasExt())
        path += ".zip";
    const wxString folder = wxFileName(currentPath_).GetPath();
    const ZipResult result = exporting::runWithProgress(
        this, "Als Zip speichern", L"Die Kartei wird gepackt …", [&](const ZipProgress& progress) {
            return packFolder(gui::pathFromWx(folder), gui::pathFromWx(path), progress);
        });
    if (result.ok)
        ask().message(kPacked + path, "Message", this);
    else if (!result.cancelled)
        ask().error(wxString::FromUTF8(result.error));
}

} // namespace vokabrix::app
