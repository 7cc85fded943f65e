// The recovery copy of the open card file: written while there are unsaved
// changes, removed on save and on closing without saving, offered on opening.

#include "app/FileCommandTexts.h"
#include "app/MainWindow.h"
#include "app/RecoverySnapshot.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "model/Messages.h"

#include <wx/datetime.h>

namespace vokabrix::app {
namespace {

constexpr std::chrono::milliseconds kRecoveryInterval{2000};

} // namespace

void lern_hauptfenster::cardsChanged() {
    modified_ = true;
    if (currentPath_.empty() || unreadable_)
        return;
    recoveryDue_ = true;
    if (recoveryTimer_.IsRunning())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!lastRecovery_ || now - *lastRecovery_ >= kRecoveryInterval) {
        writeRecoveryCopy();
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        *lastRecovery_ + kRecoveryInterval - now);
    recoveryTimer_.StartOnce(std::max<int>(1, static_cast<int>(wait.count())));
}

void lern_hauptfenster::writeRecoveryCopy() {
    if (!recoveryDue_ || !modified_ || currentPath_.empty())
        return;
    recoveryDue_ = false;
    lastRecovery_ = std::chrono::steady_clock::now();
    // The snapshot is taken here (a copy of the card file, see RecoverySnapshot.h);
    // making the file's bytes, writing and syncing happen on the worker.
    recovery_.write(gui::pathFromWx(currentPath_), snapshots_.take(kartei_));
}

void lern_hauptfenster::discardRecoveryCopy(bool cardFileStays) {
    recoveryTimer_.Stop();
    recoveryDue_ = false;
    if (!currentPath_.empty())
        recovery_.discard(gui::pathFromWx(currentPath_));
    if (!cardFileStays)
        snapshots_.release();
}

bool lern_hauptfenster::offerRecoveryCopy(const wxString& path) {
    const std::string cardFile = gui::pathFromWx(path);
    const auto written = RecoveryCopy::newerCopy(cardFile);
    if (!written)
        return false;
    const wxString when = wxDateTime(static_cast<time_t>(*written)).Format("%d.%m.%Y %H:%M");
    const wxString question = wxString::Format(texts::kRecoveryQuestion, when);
    if (gui::prompter().question(question, "Frage:", wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return false;
    Kartei restored;
    std::string error;
    if (!restored.load(RecoveryCopy::pathFor(cardFile), {}, &error)) {
        gui::prompter().error(wxString(messages::kLoadFailed) + "\n" + wxString::FromUTF8(error));
        return false;
    }
    kartei_ = std::move(restored);
    return true;
}

} // namespace vokabrix::app
