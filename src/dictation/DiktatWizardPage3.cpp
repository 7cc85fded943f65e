/*
 * Walks the user through a text one sentence at a time and gathers one MP3 per sentence. start()
 * must run before the other steps, because it sets the text, the boundaries and the index that
 * they share. From then on nextSentence() closes the current recording, advances the index, and
 * refreshes both the display and the recorder's target file. The recorder reports written files
 * through a callback, and recordedFiles() compares those reports with the files handed out.
 */
#include "dictation/DiktatWizard.h"

#include "audio/MP3Recorder.h"
#include "dictation/DiktatWizardIds.h"
#include "gui/Encoding.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vokabrix::dictation {

DiktatWizardPage3::DiktatWizardPage3(wxWizard* parent) : wxWizardPageSimple(parent) {
    SetFont(wxFont(14, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    const auto item = wxSizerFlags().Border(wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(instruction(this, "Lies den markierten Text vor. Nach dem Satzende drücke\nauf "
                               "\"Weiter\", bei einem Versprecher auf \"Nochmal\". Im letz-\n"
                               "teren Fall muss der ganze Satz nochmals gesprochen werden.\n\n"),
             wxSizerFlags(item).Center());
    sentenceText_ = new wxTextCtrl(this, ids::kSentenceText, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxTE_MULTILINE);
    sentenceText_->SetMinSize(wxSize(-1, 100)); // a long sentence in view
    top->Add(sentenceText_, wxSizerFlags(item).Proportion(1).Expand());

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // "Nochmal" has no action: the user records the sentence again into the same file.
    buttons->Add(new wxButton(this, ids::kAgain, "Nochmal"), item);
    auto* next = new wxButton(this, ids::kNextSentence, "Weiter");
    buttons->Add(next, item);
    top->Add(buttons, wxSizerFlags(item).Center());

    recorder_ = new audio::MP3Recorder(this, ids::kRecorder, wxDefaultPosition, wxDefaultSize,
                                       wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    top->Add(recorder_, wxSizerFlags(item).Center());
    SetSizerAndFit(top);

    next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { nextSentence(); });
    // Collected by path, so speaking a sentence again into the same file still leaves one entry.
    recorder_->onWritten([this](const std::string& path) { recorded_.insert(path); });
}

// An unrecorded sentence yields an empty string instead of being dropped, so entry i still belongs
// to sentence i. With only sound0.mp3 and sound2.mp3 written, the middle entry of three is empty.
std::vector<std::string> DiktatWizardPage3::recordedFiles() const {
    std::vector<std::string> out;
    for (const std::string& file : soundFiles_)
        out.push_back(recorded_.count(file) ? file : std::string());
    return out;
}

void DiktatWizardPage3::start(const wxString& text, const Boundaries& boundaries) {
    finishRecording();
    text_ = text.ToStdWstring();
    // Leaves at least two entries even for an empty text, so sentence 0 exists.
    boundaries_ = sentenceBoundaries(boundaries, text_.size());
    sentenceIndex_ = 0;
    // Recordings pair with sentences by position, so each visit starts afresh.
    soundFiles_.clear();
    giveRecorderNextFile();
    showSentence();
}

void DiktatWizardPage3::nextSentence() {
    // Sentence i needs boundary i + 1, so a further one needs i + 2. With boundaries {0, 3, 8},
    // index 0 may advance (2 < 3) but index 1 may not (3 >= 3).
    if (boundaries_.size() < 2 || sentenceIndex_ + 2 >= boundaries_.size())
        return;
    // Must come before the recorder gets another file, so that the old sentence is completely
    // written to its own.
    finishRecording();
    ++sentenceIndex_;
    showSentence();
    giveRecorderNextFile();
}

void DiktatWizardPage3::finishRecording() {
    if (recorder_->isRecording())
        recorder_->stopRecording();
    // The recorder encodes on a worker thread; the sentence's file must be
    // complete before the wizard moves on or makes its cards.
    recorder_->waitForEncoding();
}

// Call once per sentence, after sentenceIndex_ is set: the index forms the file name, and the push
// keeps soundFiles_ in sentence order.
void DiktatWizardPage3::giveRecorderNextFile() {
    const std::string file = soundFolder_ + "/sound" + std::to_string(sentenceIndex_) + ".mp3";
    recorder_->setFile(gui::pathToWx(file));
    soundFiles_.push_back(file);
}

void DiktatWizardPage3::showSentence() {
    const std::wstring_view sentence = dictation::sentenceText(text_, boundaries_, sentenceIndex_);
    sentenceText_->SetValue(wxString(sentence.data(), sentence.size()));
}

} // namespace vokabrix::dictation
