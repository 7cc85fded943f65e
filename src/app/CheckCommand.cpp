// "Kartei prüfen…" of the "Datei" menu: the check runs on a worker under a
// progress dialog, its report shows in a window of its own, and the actions
// there (moving the unused files aside, rewriting mended paths) each ask first
// and run the check again afterwards.

#include "app/CheckReportDialog.h"
#include "app/MainWindow.h"
#include "check/CardFileCheck.h"
#include "check/ReportText.h"
#include "check/UnusedFiles.h"
#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "gui/Encoding.h"
#include "gui/ProgressWork.h"
#include "gui/Prompter.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <ctime>
#include <map>
#include <optional>

namespace vokabrix::app {
namespace {

wxString u8(const std::string& text) {
    return wxString::FromUTF8(text);
}

std::optional<check::CheckReport> runCheck(lern_hauptfenster& window) {
    const std::string cardFile = gui::pathFromWx(window.currentPath());
    check::CheckInput input{
        cardFile, check::cardListOf(window.kartei()), check::clipboardOf(window.kartei()), {}};
    // The saved version still names the files of cards changed or deleted since.
    if (window.modified() && wxFileName::FileExists(window.currentPath()))
        input.savedCardFile = cardFile;
    check::CheckReport report;
    gui::runWithProgress(&window, wxString::FromUTF8("Kartei prüfen"),
                         wxString::FromUTF8("Die Kartei und ihre Medien werden geprüft …"),
                         [&](const gui::ProgressReport& progress) {
                             report = check::checkCardFile(std::move(input), progress);
                         });
    if (report.cancelled)
        return std::nullopt;
    return report;
}

void saveReport(wxWindow* parent, const check::CheckReport& report) {
    const wxFileName cardFile(gui::pathToWx(report.cardFile));
    wxString path = gui::prompter().fileSelector(
        "Bericht speichern unter:", cardFile.GetPath(),
        cardFile.GetName() + wxString::FromUTF8("-Prüfung.txt"), "Textdateien (*.txt)|*.txt",
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent);
    if (path.empty())
        return;
    if (!wxFileName(path).HasExt())
        path += ".txt";
    WriteError error = WriteError::None;
    if (!writeFileAtomically(gui::pathFromWx(path), check::reportText(report), {}, &error))
        gui::prompter().error(u8(writeErrorMessage(error, gui::pathFromWx(path))));
}

bool moveUnused(wxWindow* parent, const check::CheckReport& report) {
    const std::time_t now = std::time(nullptr);
    const wxString question = wxString::Format(
        wxString::FromUTF8(
            "%zu %s (%s) werden in einen neuen Ordner „%s“ im Kartei-Ordner verschoben, jede "
            "unter ihrem bisherigen Pfad. Gelöscht wird nichts: wer eine Datei zurückhaben "
            "will, schiebt sie von dort an ihren Platz zurück. Die Sicherheitskopien bleiben "
            "liegen.\n\nDateien verschieben?"),
        report.unused.size(), report.unused.size() == 1 ? "Datei" : "Dateien",
        u8(check::sizeText(report.unusedBytes)), check::unusedFolderName(now));
    if (gui::prompter().question(question, "Frage:", wxYES_NO | wxICON_QUESTION, parent) != wxYES)
        return false;
    const check::MoveOutcome outcome = check::moveUnusedFiles(report, now);
    const wxString text = u8(check::moveOutcomeText(outcome));
    if (outcome.failed.empty())
        gui::prompter().message(text, "Message", parent);
    else
        gui::prompter().error(text);
    return true;
}

bool unifyPaths(lern_hauptfenster& window, wxWindow* parent, const check::CheckReport& report) {
    std::map<std::uint32_t, std::vector<const check::MendedPath*>> byCard;
    std::size_t paths = 0;
    for (const check::MendedPath& m : report.mended)
        for (const check::CardUse& use : m.uses) {
            auto& list = byCard[use.card];
            if (list.empty() || list.back() != &m)
                list.push_back(&m);
            ++paths;
        }
    const check::MendedPath& example = report.mended.front();
    const wxString question = wxString::Format(
        wxString::FromUTF8(
            "%zu gespeicherte Pfade von %zu Karten werden in ihre einfache Form umgeschrieben, "
            "zum Beispiel „%s“ zu „%s“. Die Karten nennen danach dieselben Dateien wie jetzt; "
            "die Kartei gilt als geändert, bis sie gespeichert wird.\n\nPfade vereinheitlichen?"),
        paths, byCard.size(), u8(cp1252ToUtf8(example.stored)), u8(example.resolvesTo));
    if (gui::prompter().question(question, "Frage:", wxYES_NO | wxICON_QUESTION, parent) != wxYES)
        return false;
    Kartei& kartei = window.kartei();
    bool changed = false;
    for (const auto& [card, mended] : byCard) {
        const Karte* current = kartei.cardAt(card);
        if (!current)
            continue;
        Karte edited = *current;
        bool rewritten = false;
        for (const check::MendedPath* m : mended)
            for (const check::CardUse& use : m->uses)
                if (use.card == card && check::storedPath(edited, use.field) == m->stored) {
                    check::storedPath(edited, use.field) = m->plain;
                    rewritten = true;
                }
        if (rewritten && kartei.replaceCard(card, edited))
            changed = true;
    }
    if (changed) {
        window.cardsChanged();
        window.refreshGrid();
    }
    return true;
}

} // namespace

void lern_hauptfenster::onCheckCardFile(wxCommandEvent&) {
    if (currentPath_.empty())
        return;
    if (unreadable_) {
        // Its cards are not known: every media file would look unused.
        gui::prompter().error(wxString::FromUTF8(
            "Die Kartei konnte nicht gelesen werden und wird deshalb nicht geprüft."));
        return;
    }
    CheckReportDialog dialog(this);
    for (;;) {
        const std::optional<check::CheckReport> report = runCheck(*this);
        if (!report)
            return;
        dialog.show(*report);
        for (bool again = false; !again;) {
            switch (dialog.ShowModal()) {
            case check_ids::kSaveReport:
                saveReport(&dialog, *report);
                break;
            case check_ids::kMoveUnused:
                again = moveUnused(&dialog, *report);
                break;
            case check_ids::kUnifyPaths:
                again = unifyPaths(*this, &dialog, *report);
                break;
            default:
                return;
            }
        }
    }
}

} // namespace vokabrix::app
