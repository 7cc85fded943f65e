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
#include "gui/CancellableWork.h"
#include "gui/Prompter.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <ctime>
#include <map>
#include <optional>

namespace vokabrix::app {
namespace {

// Only for UTF-8 text. Paths as stored in a card are CP1252 and go through cp1252ToUtf8 first, as
// in unifyPaths.
wxString u8(const std::string& text) {
    return wxString::FromUTF8(text);
}

// Checks the cards as the window holds them, saved or not. The result is empty when the work did
// not run through or the report is marked cancelled, so callers do not act on a partial report.
std::optional<check::CheckReport> runCheck(lern_hauptfenster& window, wxWindow* parent) {
    const std::string cardFile = gui::pathFromWx(window.currentPath());
    // The card list and the clipboard are gathered before the work starts, so the work function
    // itself does not touch the window.
    check::CheckInput input{
        cardFile, check::cardListOf(window.kartei()), check::clipboardOf(window.kartei()), {}};
    // The saved version still names the files of cards changed or deleted since.
    if (window.modified() && wxFileName::FileExists(window.currentPath()))
        input.savedCardFile = cardFile;
    check::CheckReport report;
    const bool ran = gui::runCancellable(
        parent, wxString::FromUTF8("Kartei wird geprüft"),
        wxString::FromUTF8("Die Kartei und ihre Medien werden geprüft …"),
        [&](const gui::WorkProgress& progress) {
            // input is moved from here, so this function can do its work only once per runCheck.
            report = check::checkCardFile(std::move(input), progress);
        });
    if (!ran || report.cancelled)
        return std::nullopt;
    return report;
}

// Saves the report without the entry limit that the dialog sets. The suggested name comes from the
// card file: "Latein.lrn" gives "Latein-Prüfung.txt" in the same folder.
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

// What the move did, for the report's summary; files left in place are errors.
std::optional<std::string> moveUnused(wxWindow* parent, const check::CheckReport& report) {
    // One time serves both the question and the move, so the folder name the user agrees to
    // belongs to the same moment as the move. A second call to time could give a different one.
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
        return std::nullopt;
    const check::MoveOutcome outcome = check::moveUnusedFiles(report, now);
    const std::string text = check::moveOutcomeText(outcome);
    // Failures do not stop the command: the whole text is shown as an error, and the caller still
    // gets a result and checks again, since other files may have been moved.
    if (!outcome.failed.empty())
        gui::prompter().error(u8(text));
    // Only the first line fits the summary. Without a line break find gives npos, and substr then
    // returns the whole text.
    return text.substr(0, text.find('\n'));
}

// Asks, then rewrites the stored paths listed in report.mended to their plain form. The uses are
// first regrouped by card, so each card is fetched and replaced once however many of its paths
// change. report.mended must not be empty, because its first entry is the example in the question;
// the dialog enables the button only in that case.
std::optional<std::string> unifyPaths(lern_hauptfenster& window, wxWindow* parent,
                                      const check::CheckReport& report) {
    std::map<std::uint32_t, std::vector<const check::MendedPath*>> byCard;
    std::size_t paths = 0;
    for (const check::MendedPath& m : report.mended)
        for (const check::CardUse& use : m.uses) {
            // The uses of one path are walked in a row, so comparing with the last entry is enough
            // to list it once per card. A card that names the same path in two fields gets one
            // entry here, while paths goes up by 2. The pointers lead into report.mended, which
            // must stay unchanged until the function ends.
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
        return std::nullopt;
    Kartei& kartei = window.kartei();
    std::size_t rewritten = 0;
    for (const auto& [card, mended] : byCard) {
        // The card numbers come from the check, so a number that no longer gives a card is
        // skipped.
        const OptionalCard current = kartei.cardAt(card);
        if (!current)
            continue;
        Karte edited = *current;
        std::size_t here = 0;
        // All uses of the path are walked again and filtered for this card. The field must still
        // hold the text the check saw; otherwise it is left as it is.
        for (const check::MendedPath* m : mended)
            for (const check::CardUse& use : m->uses)
                if (use.card == card && check::storedPath(edited, use.field) == m->stored) {
                    // storedPath gives access to the field itself, so this changes edited, a copy.
                    // The card file gets the change only through replaceCard.
                    check::storedPath(edited, use.field) = m->plain;
                    ++here;
                }
        // Counted only once replaceCard has accepted the card, so the number reported can be lower
        // than the one in the question.
        if (here > 0 && kartei.replaceCard(card, edited))
            rewritten += here;
    }
    // When nothing was rewritten, the window is not told of a change.
    if (rewritten > 0) {
        window.cardsChanged();
        window.refreshGrid();
    }
    return std::to_string(rewritten) +
           (rewritten == 1 ? " Pfad wurde vereinheitlicht." : " Pfade wurden vereinheitlicht.");
}

} // namespace

// Runs a first check and shows its report in a modal dialog whose buttons call back into the
// lambda below. Saving leaves the report as it is; a move or a rewrite that was carried out is
// followed by a new check.
void lern_hauptfenster::onCheckCardFile(wxCommandEvent&) {
    if (currentPath_.empty())
        return;
    if (unreadable_) {
        // Its cards are not known: every media file would look unused.
        gui::prompter().error(wxString::FromUTF8(
            "Die Kartei konnte nicht gelesen werden und wird deshalb nicht geprüft."));
        return;
    }
    std::optional<check::CheckReport> report = runCheck(*this, this);
    if (!report)
        return;
    // The actions need the dialog as parent window, but the lambda is made before the dialog
    // exists. It therefore captures this pointer by reference, and the pointer is set before
    // ShowModal lets a button be pressed.
    CheckReportDialog* shown = nullptr;
    CheckReportDialog dialog(this, [&](int action) {
        std::optional<std::string> done;
        switch (action) {
        case check_ids::kSaveReport:
            saveReport(shown, *report);
            return;
        case check_ids::kMoveUnused:
            // The other program's cards may name files this one does not know of.
            if (!ownsRecovery_) {
                gui::prompter().error(wxString::FromUTF8(
                    "Die Kartei ist auch in einem anderen Vokabrix geöffnet, dessen Karten "
                    "Dateien nennen können, die hier unbenutzt aussehen. Es wird nichts "
                    "verschoben."));
                return;
            }
            done = moveUnused(shown, *report);
            break;
        case check_ids::kUnifyPaths:
            done = unifyPaths(*this, shown, *report);
            break;
        }
        // done is empty when the user declined, so nothing has changed and the report shown still
        // holds.
        if (!done)
            return;
        // The report as things are now; when that check is stopped, the old
        // report would mislead, and the window closes.
        if (auto again = runCheck(*this, shown)) {
            // The lambda holds report by reference, so the next button press works on the new
            // result, not on files already moved or paths already rewritten.
            report = std::move(again);
            shown->show(*report, *done);
        } else {
            // Shown before the dialog closes, because the summary line that would have carried
            // this text goes with it.
            gui::prompter().message(u8(*done), "Message", shown);
            shown->EndModal(wxID_CLOSE);
        }
    });
    shown = &dialog;
    dialog.show(*report);
    dialog.ShowModal();
}

} // namespace vokabrix::app
