// "Neu", "Laden", the recent-file items, "Dazuladen" and "Speichern".

#include "app/DefaultTex.h"
#include "app/FileCommandTexts.h"
#include "app/FolderCopy.h"
#include "app/MainWindow.h"
#include "common/AtomicFile.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "gui/WaitKeepingWindowsAlive.h"
#include "model/CardNumbers.h"
#include "model/MediaPaths.h"
#include "model/Messages.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/textdlg.h>

#include <filesystem>
#include <future>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabrix::app {
namespace fs = std::filesystem;
namespace {

gui::Prompter& ask() {
    return gui::prompter();
}

// The commands report failures with their own messages, not the toolkit's.
bool changeDirectory(const wxString& folder) {
    wxLogNull quiet;
    return wxSetWorkingDirectory(folder);
}

bool makeDirectory(const wxString& folder) {
    wxLogNull quiet;
    return wxMkdir(folder);
}

bool folderHasEntries(const wxString& folder) {
    std::error_code ec;
    fs::directory_iterator it(gui::pathFromWx(folder), ec);
    return !ec && it != fs::directory_iterator();
}

bool entryExists(const wxString& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(gui::pathFromWx(path), ec));
}

// The folder part of a card file path: the text before the last "/"; "" when
// there is none.
wxString folderOf(const wxString& path) {
    const int slash = path.Find('/', true);
    if (slash == wxNOT_FOUND)
        return {};
    return slash == 0 ? wxString("/") : path.Left(slash);
}

// A merge prefix becomes a folder name and the start of card names: it must be
// a plain name that Windows-1252 can hold, and not taken yet.
bool usablePrefix(const wxString& prefix) {
    if (prefix.empty())
        return false;
    wxString unrepresentable;
    gui::toCp1252(prefix, &unrepresentable);
    if (!unrepresentable.empty() || !isPlainFolderName(gui::pathFromWx(prefix)))
        return false;
    return !entryExists(wxGetCwd() + "/" + prefix);
}

// The same entry of the file system (also a FIFO or device, which
// std::filesystem::equivalent does not compare).
bool sameFile(const wxString& a, const wxString& b) {
    struct stat first {
    }, second{};
    if (::stat(gui::pathFromWx(a).c_str(), &first) != 0 ||
        ::stat(gui::pathFromWx(b).c_str(), &second) != 0)
        return a == b;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The load failure, with the reason when the file is there (a missing file
// gets the plain message).
wxString loadFailure(const wxString& path, const std::string& reason) {
    if (!entryExists(path) || reason.empty())
        return messages::kLoadFailed;
    return wxString(messages::kLoadFailed) + "\n" + wxString::FromUTF8(reason);
}

} // namespace

bool lern_hauptfenster::askSaveBeforeNew() {
    if (!modified_.isSet() || currentPath_.empty())
        return true;
    const int answer = ask().question(texts::kSaveBeforeNew, "Frage:", wxYES_NO | wxCANCEL, this);
    if (answer == wxCANCEL)
        return false;
    if (answer == wxYES)
        return saveCardFile();
    discardRecoveryCopy();
    return true;
}

void lern_hauptfenster::onNew(wxCommandEvent&) {
    newCardFile();
}

void lern_hauptfenster::newCardFile() {
    if (!askSaveBeforeNew())
        return;
    // Until the new card file stands, the open one stays as it was: nothing is
    // made in the working directory, which changes only at the end.
    const bool wasLoaded = loaded_;
    loaded_ = false;
    auto keepOpenFile = [&] {
        loaded_ = wasLoaded;
        if (modified_.isSet())
            cardsChanged(); // its recovery copy was removed by the question
    };
    const wxString chosen = ask().fileSelector(texts::kNewPrompt, wxEmptyString, wxEmptyString,
                                               texts::kLrnWildcard, wxFD_SAVE, nullptr);
    if (chosen.empty())
        return keepOpenFile();
    wxFileName file(chosen);
    if (!file.HasExt())
        file.SetExt("lrn");
    file.MakeAbsolute();
    wxString folder = file.GetPath();
    if (!wxDirExists(folder)) {
        ask().error(texts::kMediaFolderFailed);
        return keepOpenFile();
    }
    if (folderHasEntries(folder)) {
        const wxString name = file.GetName();
        folder += "/" + name;
        if (!makeDirectory(folder)) {
            ask().error(texts::kSubfolderFailed + name);
            return keepOpenFile();
        }
    }
    const wxString path = folder + "/" + file.GetFullName();
    if (wxDirExists(folder + "/bitmaps")) {
        ask().error(texts::kAlreadyCardFile);
        return keepOpenFile();
    }
    for (std::string_view media : kMediaFolders) {
        if (!makeDirectory(folder + "/" + wxString::FromUTF8(media.data(), media.size()))) {
            ask().error(texts::kMediaFolderFailed);
            return keepOpenFile();
        }
    }
    if (::access(gui::pathFromWx(folder).c_str(), X_OK) != 0) {
        ask().error(texts::kMediaFolderFailed);
        return keepOpenFile();
    }
    bool ownsRecovery = true;
    if (!lockCardFile(path, ownsRecovery))
        return keepOpenFile();
    changeDirectory(folder);
    // Rendering LaTeX sides needs the frame in the card file folder.
    writeDefaultTex(gui::pathFromWx(folder));

    showCardFileView();
    kartei_.clear();
    pluginPermissions_.clear();
    nextCardNumber_ = 1;
    unreadable_ = false;
    restored_ = false;
    ownsRecovery_ = ownsRecovery;
    currentPath_ = path;
    rememberDiskState();
    setCardFileTitle();
    refreshGrid();
    loaded_ = true;
    recentFiles_.add(path);
}

bool lern_hauptfenster::askDiscardOpenCardFile() {
    if (currentPath_.empty())
        return true;
    if (ask().question(texts::kOpenDiscards, "Achtung!", wxYES_NO, this) != wxYES)
        return false;
    if (modified_.isSet())
        discardRecoveryCopy();
    return true;
}

void lern_hauptfenster::onOpen(wxCommandEvent&) {
    if (!askDiscardOpenCardFile())
        return;
    const wxString path = ask().fileSelector(texts::kOpenPrompt, wxEmptyString, wxEmptyString,
                                             texts::kOpenWildcard, wxFD_OPEN, nullptr);
    if (!path.empty())
        openCardFile(path);
    Refresh();
    Update();
}

void lern_hauptfenster::onRecentFile(wxCommandEvent& event) {
    if (!askDiscardOpenCardFile())
        return;
    openCardFile(recentFiles_.entryAt(static_cast<std::size_t>(event.GetId() - ids::kRecentFirst)));
}

void lern_hauptfenster::openCardFile(const wxString& given) {
    if (given.empty()) {
        ask().error(texts::kEmptyFileName);
        return;
    }
    wxFileName name(given);
    name.MakeAbsolute();
    const wxString path = name.GetFullPath();
    recentFiles_.add(path);
    // What fails here leaves the card file that is open as it was (or none).
    auto keepOpenFile = [&] {
        if (modified_.isSet())
            cardsChanged(); // its recovery copy was removed by the question
    };
    const wxString folder = folderOf(path);
    if (!wxDirExists(folder) || ::access(gui::pathFromWx(folder).c_str(), X_OK) != 0) {
        ask().error(wxString(messages::kLoadFailed) + "\n" +
                    wxString::Format(texts::kFolderMissing, folder));
        return keepOpenFile();
    }
    bool ownsRecovery = true;
    if (!lockCardFile(path, ownsRecovery))
        return keepOpenFile();

    // Reading and hashing a large card file takes its time: off the window's
    // thread, into a card file of its own, while the open one is still shown;
    // the hash of the whole file for its identity side by side with the load.
    const std::string file = gui::pathFromWx(path);
    CardFileIdentity onDisk;
    Kartei loaded;
    bool loadedWhole = false;
    std::string loadError;
    gui::waitKeepingWindowsAlive([&] {
        std::future<CardFileIdentity> hashing =
            std::async(std::launch::async, [&file] { return CardFileIdentity::of(file, true); });
        loadedWhole = loaded.load(file, {}, &loadError);
        onDisk = hashing.get();
    });

    showCardFileView();
    kartei_.clear();
    pluginPermissions_.clear();
    unreadable_ = false;
    ownsRecovery_ = ownsRecovery;
    recoveryTimer_.Stop();
    recoveryDue_ = false;
    restored_ = ownsRecovery && offerRecoveryCopy(path, onDisk);
    if (!restored_) {
        loaded.takeClipboard(kartei_);
        kartei_ = std::move(loaded);
        if (!loadedWhole) {
            // A file that is there but cannot be read must not be saved over.
            unreadable_ = entryExists(path);
            ask().error(loadFailure(path, loadError));
        }
    }
    currentPath_ = path;
    diskIdentity_ = onDisk;
    changeDirectory(folder);
    setCardFileTitle();
    const std::int32_t max = kartei_.maxNumber();
    nextCardNumber_ = max < std::numeric_limits<std::int32_t>::max() ? max + 1 : max;
    // The first card shows at once, whatever row was current before.
    if (grid_->GetNumberRows() > 0)
        grid_->SetGridCursor(0, 0);
    refreshGrid();
    loaded_ = true;
    Layout();
    mainPanel_->Layout();
    if (restored_)
        cardsChanged();
}

bool lern_hauptfenster::lockCardFile(const wxString& path, bool& ownsRecovery) {
    std::string holder;
    switch (lock_.acquire(gui::pathFromWx(path), &holder)) {
    case CardFileLock::Result::Locked:
        ownsRecovery = true;
        return true;
    case CardFileLock::Result::Unavailable:
        // E.g. a folder without write permission: the card file opens without
        // a lock (its recovery copy cannot be written there either).
        lock_.release();
        ownsRecovery = true;
        return true;
    case CardFileLock::Result::HeldByOther:
        break;
    }
    const wxString who = holder.empty() ? wxString(L"anderer Prozess") : wxString::FromUTF8(holder);
    if (ask().question(wxString::Format(texts::kOpenElsewhere, path, who), "Achtung!",
                       wxYES_NO | wxICON_WARNING, this) != wxYES)
        return false;
    lock_.release();
    ownsRecovery = false;
    return true;
}

void lern_hauptfenster::rememberDiskState() {
    diskIdentity_ = CardFileIdentity::of(gui::pathFromWx(currentPath_), true);
}

bool lern_hauptfenster::chooseTargetIfChangedOnDisk(wxString& target) {
    if (CardFileIdentity::of(gui::pathFromWx(currentPath_)).sameFileAs(diskIdentity_))
        return true;
    const int answer =
        ask().question(wxString(texts::kChangedOutside) + texts::kChangedOutsideChoices, "Achtung!",
                       wxYES_NO | wxCANCEL | wxICON_WARNING, this);
    if (answer == wxYES)
        return true;
    if (answer != wxNO)
        return false;
    target = ask().fileSelector(texts::kSaveElsewherePrompt, folderOf(currentPath_), wxEmptyString,
                                texts::kLrnWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    return !target.empty();
}

void lern_hauptfenster::onMerge(wxCommandEvent&) {
    cardsChanged();
    if (currentPath_.empty()) {
        ask().error(texts::kMergeNeedsOpenFile);
        return;
    }
    const wxString path = ask().fileSelector(texts::kMergePrompt, wxEmptyString, wxEmptyString,
                                             gui::kAnyFile, wxFD_OPEN, nullptr);
    if (!path.empty())
        mergeCardFile(path);
    else
        ask().error(texts::kEmptyFileName);
    refreshGrid();
}

bool lern_hauptfenster::mergeCardFile(const wxString& path) {
    const wxFileName file(path);
    wxString prefix = file.GetName();
    // Cancel gives an empty answer, which is asked again: the merge goes on
    // only with a usable prefix.
    while (!usablePrefix(prefix))
        prefix =
            ask()
                .textEntry(texts::kPrefixPrompt, wxGetTextFromUserPromptStr, wxEmptyString, nullptr)
                .value_or(wxString());
    if (!makeDirectory(prefix)) {
        ask().error(texts::kSubfolderFailed + prefix);
        return false;
    }
    wxString source = file.GetPath();
    if (!source.EndsWith("/"))
        source += "/";
    const std::string from = gui::pathFromWx(source);
    const std::string to = gui::pathFromWx(wxGetCwd() + "/" + prefix + "/");
    const std::string merging = gui::pathFromWx(path);
    const std::string storedPrefix = gui::toCp1252(prefix);
    // Copying the folder and reading the cards take their time: off the
    // window's thread, into a copy of the open card file, which replaces it
    // only when the whole file was read.
    bool copied = false;
    bool mergedWhole = false;
    std::string error;
    Kartei merged;
    gui::waitKeepingWindowsAlive([&] {
        copied = copyFolderTree(from, to);
        merged = kartei_;
        mergedWhole = merged.load(merging, storedPrefix, &error);
    });
    if (!copied)
        ask().error(source + texts::kCopySourceMissing);
    if (!mergedWhole) {
        ask().error(loadFailure(path, error));
        return false;
    }
    const std::int32_t ownHighest = highestCardNumber(kartei_);
    kartei_ = std::move(merged);
    // The merged file's maxNumber replaces the own one; new cards must still
    // come after every card that was there.
    kartei_.setMaxNumber(std::max(ownHighest, highestCardNumber(kartei_)));
    cardsChanged();
    return true;
}

void lern_hauptfenster::onSave(wxCommandEvent&) {
    saveCardFile();
}

bool lern_hauptfenster::saveCardFile() {
    if (currentPath_.empty()) {
        ask().error(texts::kFileNameEmpty);
        modified_.clear();
        return false;
    }
    wxString target = currentPath_;
    if (unreadable_) {
        // The unreadable file may still hold what the user needs: never replace it.
        target =
            ask().fileSelector(texts::kUnreadableSavePrompt, folderOf(currentPath_), wxEmptyString,
                               texts::kLrnWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
        if (target.empty() || sameFile(target, currentPath_)) {
            ask().error(texts::kUnreadableNotSaved);
            return false;
        }
    } else if (!chooseTargetIfChangedOnDisk(target)) {
        return false;
    }
    const std::string path = gui::pathFromWx(target);
    const CardFileIdentity before = CardFileIdentity::of(path);
    if (restored_ && kartei_.empty() && before.exists && before.size > Kartei().toBytes().size() &&
        ask().question(wxString::Format(texts::kSaveEmptyAfterRestore, target), "Achtung!",
                       wxYES_NO | wxICON_WARNING, this) != wxYES)
        return false;
    // The backup copy is written like the card file: a kill never leaves a
    // cut one. Both take a while for a large card file: on a worker, the
    // windows stay alive.
    bool backedUp = true;
    if (before.exists)
        gui::waitKeepingWindowsAlive(
            [&] { backedUp = copyFileAtomically(path, path + ".bak", FileKind::CardFile); });
    if (!backedUp && ask().question(texts::kBackupFailedQuestion,
                                    "Frage:", wxYES_NO | wxICON_WARNING, this) != wxYES)
        return false;
    // Writing and syncing a large card file takes its time: off the window's
    // thread (the cards are only read meanwhile; every window is disabled).
    WriteError error = WriteError::None;
    bool saved = false;
    CardFileIdentity written;
    gui::waitKeepingWindowsAlive([&] {
        saved = kartei_.save(path, {}, &error);
        if (saved)
            written = CardFileIdentity::of(path, true);
    });
    if (!saved) {
        // The changes are still only in memory: the mark stays.
        ask().error(error == WriteError::ReadOnly ? wxString::Format(texts::kReadOnly, target)
                                                  : wxString(messages::kSaveFailed));
        return false;
    }
    discardRecoveryCopy(true);
    if (target != currentPath_) {
        currentPath_ = target;
        unreadable_ = false;
        ownsRecovery_ = lock_.acquire(gui::pathFromWx(target)) != CardFileLock::Result::HeldByOther;
        setCardFileTitle();
        recentFiles_.add(target);
    }
    diskIdentity_ = written;
    restored_ = false;
    modified_.clear();
    return true;
}

} // namespace vokabrix::app
