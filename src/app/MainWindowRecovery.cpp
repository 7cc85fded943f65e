// The recovery copy of the open card file: written while there are unsaved
// changes, removed on save and on closing without saving, offered on opening.

#include "app/FileCommandTexts.h"
#include "app/MainWindow.h"
#include "app/RecoverySnapshot.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "model/RecoveryFormat.h"

#include <wx/datetime.h>

namespace vokabrix::app {
namespace {

// Limits how often the unsaved card file is copied to disk, and restores from such a copy on
// request. A change reaches cardsChanged, which either writes at once or starts a one-shot timer
// for the rest of the interval. writeRecoveryCopy and discardRecoveryCopy share recoveryDue_, so a
// write that was discarded finds nothing to do. The path in currentPath_ names the copy, so a
// discard has to run while it still holds the old file's path.
constexpr std::chrono::milliseconds kRecoveryInterval{2000};

wxString cardCount(std::size_t n) {
    return n == 1 ? wxString(L"1 Karte") : wxString::Format(L"%zu Karten", n);
}

} // namespace

struct ChangeMarkSetter {
    static void set(ChangeMark& mark) { mark.set_ = true; }
};

void lern_hauptfenster::cardsChanged() {
    // The mark is set before the checks, so a card file without a path or without ownership of its
    // copy still counts as changed.
    ChangeMarkSetter::set(modified_);
    if (currentPath_.empty() || unreadable_ || !ownsRecovery_)
        return;
    recoveryDue_ = true;
    if (recoveryTimer_.IsRunning())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!lastRecovery_ || now - *lastRecovery_ >= kRecoveryInterval) {
        writeRecoveryCopy();
        return;
    }
    // With the last copy at 0 ms and a change at 500 ms, the timer runs for 1500 ms; a change at
    // 2500 ms is written at once. The cast cuts fractions, so a rest below 1 ms becomes 0 and is
    // raised to 1.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        *lastRecovery_ + kRecoveryInterval - now);
    recoveryTimer_.StartOnce(std::max<int>(1, static_cast<int>(wait.count())));
}

void lern_hauptfenster::forgetChanges() {
    discardRecoveryCopy(true);
    modified_.clear();
}

void lern_hauptfenster::writeRecoveryCopy() {
    if (!recoveryDue_ || !modified_.isSet() || currentPath_.empty() || !ownsRecovery_)
        return;
    recoveryDue_ = false;
    // The time is taken when the write is handed over, not when it finishes.
    lastRecovery_ = std::chrono::steady_clock::now();
    // The snapshot is taken here (a copy of the card file, see RecoverySnapshot.h);
    // making the file's bytes, writing and syncing happen on the worker.
    recovery_.write(gui::pathFromWx(currentPath_),
                    [bytes = snapshots_.take(kartei_), cards = kartei_.size(),
                     source = diskIdentity_] { return sealRecoveryCopy(bytes(), cards, source); });
}

void lern_hauptfenster::discardRecoveryCopy(bool cardFileStays) {
    // Timer and flag are cleared before the file is removed, otherwise a pending write could
    // create the copy again.
    recoveryTimer_.Stop();
    recoveryDue_ = false;
    if (!currentPath_.empty() && ownsRecovery_)
        recovery_.discard(gui::pathFromWx(currentPath_));
    if (!cardFileStays)
        snapshots_.release();
}

bool lern_hauptfenster::offerRecoveryCopy(const wxString& path, const CardFileIdentity& current) {
    const std::string cardFile = gui::pathFromWx(path);
    const auto written = RecoveryCopy::copyTime(cardFile);
    if (!written)
        return false;
    RecoveryCheck check = checkRecoveryCopy(RecoveryCopy::pathFor(cardFile), current);
    // A copy of an earlier version counts when it is newer, as it did then.
    if (check.state == RecoveryState::OldFormat && !RecoveryCopy::newerCopy(cardFile))
        return false;
    const wxString when = wxDateTime(static_cast<time_t>(*written)).Format("%d.%m.%Y %H:%M");
    auto asked = [&](const wxString& question) {
        return gui::prompter().question(question, "Frage:", wxYES_NO | wxICON_QUESTION, this) ==
               wxYES;
    };
    bool restore = false;
    // A sound copy needs just the question; in the other states the file is first put aside, so
    // that the question can name where it is kept.
    if (check.state == RecoveryState::Sound) {
        restore = asked(wxString::Format(texts::kRecoveryQuestion, when));
    } else {
        // Never replaced by the next copy, whatever the answer.
        const std::string aside = RecoveryCopy::keepAside(cardFile);
        const wxString asideName =
            aside.empty() ? gui::pathToWx(RecoveryCopy::pathFor(cardFile)) : gui::pathToWx(aside);
        switch (check.state) {
        case RecoveryState::OldFormat:
            restore = asked(wxString::Format(texts::kRecoveryOldFormat, when, asideName));
            break;
        case RecoveryState::OtherVersion:
            restore = asked(wxString::Format(texts::kRecoveryOtherVersion, when, asideName));
            break;
        case RecoveryState::Damaged:
        case RecoveryState::Sound:
            // Sound is handled above and stands here to complete the switch. A damaged copy
            // without a single readable card leaves nothing to restore, so a message replaces the
            // question.
            if (check.kartei.empty()) {
                gui::prompter().message(
                    wxString::Format(texts::kRecoveryUnreadable, when, asideName), "Message", this);
                return false;
            }
            restore = asked(wxString::Format(texts::kRecoveryDamaged, when,
                                             cardCount(check.kartei.size()), asideName));
            break;
        }
    }
    if (!restore)
        return false;
    // Reached only after a yes; each earlier return leaves kartei_ untouched.
    kartei_ = std::move(check.kartei);
    return true;
}

} // namespace vokabrix::app
