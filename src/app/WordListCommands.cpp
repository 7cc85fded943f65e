// Word lists in and out of the open card file. Reading the list and writing
// the cards' text files run on a worker behind a progress dialog that can
// stop them; the cards join the card file only when both ran to their end.

#include "app/WordListCommands.h"
#include "app/GapCardCommands.h"
#include "app/MainWindow.h"
#include "app/WordListImportDialog.h"
#include "common/AtomicFile.h"
#include "common/MediaFile.h"
#include "gui/CancellableWork.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "gui/StorableText.h"
#include "gui/WaitKeepingWindowsAlive.h"
#include "wordlist/WordListExport.h"
#include "wordlist/WordListImport.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>

#include <new>
#include <optional>
#include <set>

namespace vokabrix::app {
namespace {

using namespace wordlist;

const wchar_t* const kImportTitle = L"Wortliste importieren";
const wchar_t* const kExportTitle = L"Wortliste exportieren";
const wchar_t* const kImportPrompt = L"Wählen Sie die Wortliste, die importiert werden soll:";
const wchar_t* const kImportWildcard =
    L"Wortlisten (*.txt;*.tsv;*.csv)|*.txt;*.tsv;*.csv|Alle Dateien (*)|*";
const wchar_t* const kExportPrompt = L"Wählen Sie einen Dateinamen für die Wortliste:";
const wchar_t* const kExportWildcard = L"Wortlisten (*.tsv)|*.tsv|Alle Dateien (*)|*";
const wchar_t* const kReading = L"Die Wortliste wird gelesen …";
const wchar_t* const kWriting = L"Die Textdateien der Karten werden geschrieben …";
const wchar_t* const kExporting = L"Die Karten werden zusammengestellt …";
const wchar_t* const kNoMemory = L"Die Wortliste ist zu groß für den Speicher.";

// The windows are closed to input while the work runs, which takes the keys
// from the main window: they go back to the cards when the command ends.
class FocusBack {
public:
    explicit FocusBack(wxWindow* to) : to_(to) {}
    ~FocusBack() {
        if (to_->IsShownOnScreen())
            to_->SetFocus();
    }
    FocusBack(const FocusBack&) = delete;
    FocusBack& operator=(const FocusBack&) = delete;

private:
    wxWindow* to_;
};

std::function<void(WordListStep)>& stepHook() {
    static std::function<void(WordListStep)> hook;
    return hook;
}

void startStep(WordListStep step) {
    if (stepHook())
        stepHook()(step);
}

gui::Prompter& ask() {
    return gui::prompter();
}

// The rows selected as a whole, in order; none when no row is.
std::vector<std::size_t> selectedRows(wxGrid& grid) {
    std::set<std::size_t> rows;
    const int cols = grid.GetNumberCols();
    for (const wxGridBlockCoords& block : grid.GetSelectedBlocks())
        if (block.GetLeftCol() == 0 && block.GetRightCol() == cols - 1)
            for (int r = block.GetTopRow(); r <= block.GetBottomRow(); ++r)
                rows.insert(static_cast<std::size_t>(r));
    return {rows.begin(), rows.end()};
}

} // namespace

void setWordListStepHook(std::function<void(WordListStep)> hook) {
    stepHook() = std::move(hook);
}

void lern_hauptfenster::onImportWordList(wxCommandEvent&) {
    const FocusBack focus(grid_);
    if (!ensureCardFile(*this))
        return;
    const wxString path =
        ask().fileSelector(kImportPrompt, wxEmptyString, wxEmptyString, kImportWildcard,
                           wxFD_OPEN | wxFD_FILE_MUST_EXIST, nullptr);
    if (path.empty())
        return;
    std::string bytes, error;
    bool read = false;
    DetectedEncoding detected;
    char separator = ';';
    gui::waitKeepingWindowsAlive([&] {
        startStep(WordListStep::Opening);
        read = readMediaFile(gui::pathFromWx(path), FileKind::Text, bytes, &error);
        // Both look through the whole list, which takes a while for a large one.
        if (read) {
            detected = detectEncoding(bytes);
            separator = suggestedSeparator(bytes, detected.encoding);
        }
    });
    if (!read) {
        ask().error(wxString::FromUTF8(error));
        return;
    }
    const std::string folder = gui::pathFromWx(wxFileName(currentPath_).GetPath());
    const std::int32_t firstNumber = nextCardNumber_;
    WordListImportDialog dialog(this, bytes, wxFileName(path).GetFullName(), detected, separator);
    ImportPlan plan;
    for (;;) {
        if (dialog.ShowModal() != wxID_OK)
            return;
        const ImportOptions options = dialog.options();
        bool tooLarge = false;
        const bool planned = gui::runCancellable(
            this, kImportTitle, kReading, [&](const gui::WorkProgress& progress) {
                startStep(WordListStep::Reading);
                try {
                    plan = planImport(bytes, options, kartei_, folder, firstNumber, progress);
                } catch (const std::bad_alloc&) {
                    plan = ImportPlan{};
                    tooLarge = true;
                }
            });
        if (tooLarge) {
            ask().error(kNoMemory);
            return;
        }
        if (!planned || plan.stopped)
            return;
        // As the card entry does: characters the card file cannot hold are
        // named before anything is stored.
        if (plan.unstorable.empty() ||
            gui::confirmStorable(wxString::FromUTF8(plan.unstorable), this))
            break;
    }

    WriteOutcome outcome = WriteOutcome::Failed;
    const bool written =
        gui::runCancellable(this, kImportTitle, kWriting, [&](const gui::WorkProgress& progress) {
            startStep(WordListStep::Writing);
            outcome = writeImportFiles(folder, plan, progress, &error);
        });
    if (!written && outcome == WriteOutcome::Written)
        removeImportFiles(folder, plan); // stopped just as the last file was written
    if (!written || outcome == WriteOutcome::Cancelled)
        return;
    if (outcome == WriteOutcome::Failed) {
        ask().error(wxString::FromUTF8(error));
        return;
    }
    addImportedCards(kartei_, plan);
    nextCardNumber_ = std::max(nextCardNumber_, plan.nextNumber);
    if (plan.made > 0)
        cardsChanged();
    refreshGrid();
    ask().message(wxString::FromUTF8(importSummary(plan)), "Message", this);
}

void lern_hauptfenster::onExportWordList(wxCommandEvent&) {
    const FocusBack focus(grid_);
    const std::vector<std::size_t> rows = selectedRows(*grid_);
    wxString path = ask().fileSelector(kExportPrompt, wxEmptyString, wxEmptyString, kExportWildcard,
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, nullptr);
    if (path.empty())
        return;
    if (!wxFileName(path).HasExt())
        path += ".tsv";
    const std::string folder = gui::pathFromWx(wxFileName(currentPath_).GetPath());
    const std::string target = gui::pathFromWx(path);
    ExportStats stats;
    WriteError error = WriteError::None;
    bool saved = false;
    // The list goes to its file piece by piece as the cards are read; a stop
    // before its end leaves the file as it was.
    const bool ran =
        gui::runCancellable(this, kExportTitle, kExporting, [&](const gui::WorkProgress& progress) {
            startStep(WordListStep::Exporting);
            saved = writeFileAtomically(
                target,
                [&](const AtomicSink& sink) {
                    return writeList(kartei_, rows, folder, sink, progress, &stats);
                },
                {}, &error);
        });
    if (!saved && !ran)
        return;
    if (!saved) {
        ask().error(wxString::FromUTF8(writeErrorMessage(error, target)));
        return;
    }
    wxString done =
        wxString::Format(L"Die Wortliste ist fertig (%zu Karten):\n", stats.cards) + path;
    if (stats.unreadableTexts)
        done += wxString::Format(L"\nNicht lesbare Textdateien (leer exportiert): %zu",
                                 stats.unreadableTexts);
    ask().message(done, "Message", this);
}

} // namespace vokabrix::app
