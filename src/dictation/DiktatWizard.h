#pragma once

// The dictation wizard: page 1 takes the text, page 2 shows its sentences in
// alternating colours and lets the user correct the boundaries, page 3 records
// one sentence after the other. The command that runs it makes the cards.

#include "dictation/SentenceBoundaries.h"

#include <wx/wizard.h>

#include <set>
#include <string>
#include <vector>

class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

namespace vokabrix::audio {
class MP3Recorder;
}

namespace vokabrix::dictation {

// A page's instruction, in the page's font, with the room its lines need.
wxStaticText* instruction(wxWizardPage* page, const char* utf8);

class DiktatWizardPage1 : public wxWizardPageSimple {
public:
    explicit DiktatWizardPage1(wxWizard* parent);
    wxTextCtrl* inputText() const { return inputText_; }

private:
    void onChanging(wxWizardEvent& event);
    wxTextCtrl* inputText_ = nullptr;
};

class DiktatWizardPage2 : public wxWizardPageSimple {
public:
    explicit DiktatWizardPage2(wxWizard* parent);

    // Shows text and computes its boundaries.
    void start(const wxString& text);
    void recompute();
    void colourSentences();

    const wxString& text() const { return text_; }
    const Boundaries& boundaries() const { return boundaries_; }
    wxTextCtrl* boundaryText() const { return boundaryText_; }

private:
    long caret() const;
    void onAdd(wxCommandEvent& event);
    void onRemove(wxCommandEvent& event);
    void onMove(int delta);
    void onUpdateAtCaret(wxUpdateUIEvent& event);

    wxTextCtrl* boundaryText_ = nullptr;
    wxString text_;
    Boundaries boundaries_;
};

class DiktatWizardPage3 : public wxWizardPageSimple {
public:
    explicit DiktatWizardPage3(wxWizard* parent);

    // Starts at the first sentence; the recordings of an earlier visit are forgotten.
    void start(const wxString& text, const Boundaries& boundaries);
    // "Weiter": the next sentence, after the running recording is complete.
    void nextSentence();
    // Stops a running recording; when it returns, its MP3 file is written.
    void finishRecording();

    void setSoundFolder(const std::string& folder) { soundFolder_ = folder; }
    const std::string& soundFolder() const { return soundFolder_; }
    const Boundaries& boundaries() const { return boundaries_; }
    const std::vector<std::string>& soundFiles() const { return soundFiles_; }
    // soundFiles with an empty entry for each sentence that was not recorded
    // while the wizard ran: a file left in the folder by an earlier, cancelled
    // dictation is no recording of this one.
    std::vector<std::string> recordedFiles() const;
    std::size_t sentenceIndex() const { return sentenceIndex_; }
    wxTextCtrl* sentenceText() const { return sentenceText_; }
    audio::MP3Recorder* recorder() const { return recorder_; }

private:
    void giveRecorderNextFile();
    void showSentence();

    wxTextCtrl* sentenceText_ = nullptr;
    audio::MP3Recorder* recorder_ = nullptr;
    std::wstring text_;
    Boundaries boundaries_;
    std::size_t sentenceIndex_ = 0;
    std::string soundFolder_;
    std::vector<std::string> soundFiles_;
    std::set<std::string> recorded_; // files the recorder wrote while the wizard ran
};

class DiktatWizard : public wxWizard {
public:
    explicit DiktatWizard(wxWindow* parent);

    // Runs the wizard from page 1; true when the user finished it.
    bool run();

    DiktatWizardPage1* page1() const { return page1_; }
    DiktatWizardPage2* page2() const { return page2_; }
    DiktatWizardPage3* page3() const { return page3_; }

private:
    void onPageChanged(wxWizardEvent& event);
    void onPageChanging(wxWizardEvent& event);
    void onCancel(wxWizardEvent& event);

    DiktatWizardPage1* page1_ = nullptr;
    DiktatWizardPage2* page2_ = nullptr;
    DiktatWizardPage3* page3_ = nullptr;
};

} // namespace vokabrix::dictation
