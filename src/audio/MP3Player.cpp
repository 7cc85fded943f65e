/*
 * Turns button clicks and calls from the owner into engine commands and keeps the state in
 * playing_ and paused_, from which the buttons are enabled. A file is opened not when it is set
 * but when play runs. Each change of playing_ goes through setPlaying, which runs the timer
 * exactly as long as playing_ is set. That timer polls the engine, which is how the panel learns
 * that a file has ended.
 */
#include "audio/MP3Player.h"

#include "audio/MP3PlayerIds.h"
#include "audio/WMp3.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace vokabrix::audio {
namespace {

const wxString kMsgNoDecoder = "Can't load mpglib.dll and get interface\r\n\r\nPress key to exit";
const wxString kMsgCantOpen = "Can't open file\r\n\r\nPress key to exit";
const wxString kMsgCantInit = "Can't initialize output\r\n\r\nPress key to exit";

constexpr int kBufferMillis = 1000;
constexpr int kSkipSeconds = 5;
// The end of a file is noticed at the next tick, so the buttons may follow it about a quarter of a
// second late.
constexpr int kEndWatchMillis = 250;

// Cards are shown one after another; a machine without sound output should
// hear about it once, not with every card.
bool outputFailureReported = false;

} // namespace

MP3Player::MP3Player(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
    : wxPanel(parent, id, pos, size, style), endWatch_(this) {
    buildLayout();
    engine_ = std::make_unique<WMp3>();
    if (!engine_->create()) {
        gui::prompter().error(kMsgNoDecoder);
        // The panel stays usable without an engine: play returns early, so playing_ never becomes
        // true and no handler reaches the null pointer.
        engine_.reset();
    }
    Bind(wxEVT_TIMER, &MP3Player::onTimer, this);
    updateButtons();
}

MP3Player::~MP3Player() {
    endWatch_.Stop();
    engine_.reset(); // stops playback and ends the engine's thread
}

void MP3Player::buildLayout() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const auto flags = wxSizerFlags().Border(wxALL, 5).CenterVertical();
    pauseButton_ = new wxButton(this, mp3player::kPause, "Pause");
    playButton_ = new wxButton(this, mp3player::kPlay, "Play");
    stopButton_ = new wxButton(this, mp3player::kStop, "Stop");
    backButton_ = new wxButton(this, mp3player::kBack, "<<<");
    forwardButton_ = new wxButton(this, mp3player::kForward, ">>>");
    for (wxButton* b : {pauseButton_, playButton_, stopButton_, backButton_, forwardButton_})
        row->Add(b, flags);
    SetSizerAndFit(row);

    pauseButton_->Bind(wxEVT_BUTTON, &MP3Player::onPause, this);
    playButton_->Bind(wxEVT_BUTTON, &MP3Player::onPlay, this);
    stopButton_->Bind(wxEVT_BUTTON, &MP3Player::onStop, this);
    backButton_->Bind(wxEVT_BUTTON, &MP3Player::onBack, this);
    forwardButton_->Bind(wxEVT_BUTTON, &MP3Player::onForward, this);
}

void MP3Player::setFile(const wxString& path) {
    file_ = path;
}

void MP3Player::play() {
    if (playing_ || file_.empty() || !engine_)
        return;
    // Until the first successful initialize, each call opens the file again, even the same one.
    // After that only a changed name does, and replaying a file goes straight to the engine's
    // play.
    if (!engineReady_ || file_ != openedFile_) {
        openedFile_ = file_;
        if (!engine_->open(gui::pathFromWx(file_))) {
            // Forgetting the name makes the next play try to open the file again instead of taking
            // it for one that is already open.
            openedFile_.clear();
            gui::prompter().error(kMsgCantOpen);
            return;
        }
    }
    if (!engineReady_) {
        if (!engine_->initialize(kBufferMillis)) {
            openedFile_.clear();
            gui::prompter().error(kMsgCantInit);
            return;
        }
        engineReady_ = true;
    }
    if (!engine_->play()) {
        // The flag is shared by all players in the process; after the first report, a failed start
        // just leaves the panel stopped.
        if (!outputFailureReported) {
            outputFailureReported = true;
            gui::prompter().error(kMsgCantInit);
        }
        return;
    }
    paused_ = false;
    setPlaying(true);
}

void MP3Player::stopPlayback() {
    if (!playing_)
        return;
    engine_->stop();
    paused_ = false;
    setPlaying(false);
}

void MP3Player::onPause(wxCommandEvent&) {
    // This is tested first because playing_ stays true during a pause.
    if (paused_) {
        engine_->resume();
        paused_ = false;
    } else if (playing_) {
        engine_->pause();
        paused_ = true;
    }
    updateButtons();
}

void MP3Player::onPlay(wxCommandEvent&) {
    play();
}

void MP3Player::onStop(wxCommandEvent&) {
    stopPlayback();
}

void MP3Player::onBack(wxCommandEvent&) {
    seekBy(-kSkipSeconds);
}

void MP3Player::onForward(wxCommandEvent&) {
    seekBy(kSkipSeconds);
}

void MP3Player::seekBy(int seconds) {
    if (!playing_)
        return;
    // The sum is signed so that it can go below zero: 3 seconds into the file, a step back passes
    // -2 to the engine.
    engine_->seek(std::int64_t(engine_->position()) + seconds);
    paused_ = false;
    // This must come before play, which returns at once while playing_ is set. A skip therefore
    // also ends a pause, and if play fails the panel is left stopped.
    setPlaying(false);
    play();
}

void MP3Player::setPlaying(bool playing) {
    playing_ = playing;
    if (playing_)
        endWatch_.Start(kEndWatchMillis);
    else
        endWatch_.Stop();
    updateButtons();
}

void MP3Player::onTimer(wxTimerEvent&) {
    // The engine stops by itself at the end of the file.
    if (playing_ && engine_ && !engine_->isPlaying()) {
        paused_ = false;
        setPlaying(false);
    }
}

// During a pause the Pause button stays enabled, since it also resumes, while Stop is off until
// playback goes on.
void MP3Player::updateButtons() {
    pauseButton_->Enable(playing_);
    playButton_->Enable(!playing_);
    stopButton_->Enable(playing_ && !paused_);
    backButton_->Enable(playing_);
    forwardButton_->Enable(playing_);
}

} // namespace vokabrix::audio
