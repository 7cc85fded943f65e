#pragma once

// The card view panel: draws one side of a card as the learner sees it:
// heading, picture or metafile drawing, text with its cloze gaps, the table,
// an answer field for typed answers and a player for the side's sound. Its
// arrangement (sashes, zoom and scroll origin, size) is a SeitenLayout.

#include "display/CardSound.h"
#include "model/Karte.h"

#include <wx/panel.h>

#include <algorithm>
#include <cstdint>
#include <memory>

class wxGrid;
class wxSplitterWindow;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

namespace vokabrix::editing {
class imagezoomer;
}

namespace vokabrix::display {

// A layout size from a card file, kept to what a window can be.
inline int windowExtent(std::int32_t value) {
    return std::clamp<std::int32_t>(value, 0, 30000);
}

class karteanschauen_neu : public wxPanel {
public:
    karteanschauen_neu(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxSize(100, 80),
                       long style = wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    ~karteanschauen_neu() override;

    // Fills every child from side 0 (front) or 1 (back) of the card and applies
    // that side's layout. Media paths are resolved against folder, the card
    // file's folder (empty: the working directory).
    void showCard(const Karte& card, int side, const wxString& folder = wxString());
    // Size, sashes, zoom and picture offsets as they are now; posX, posY stay 0.
    SeitenLayout currentLayout() const;
    void applyLayout(const SeitenLayout& layout);

    wxStaticText* heading() const { return heading_; }
    wxSplitterWindow* outerSplitter() const { return outerSplitter_; }
    wxSplitterWindow* innerSplitter() const { return innerSplitter_; }
    editing::imagezoomer* pictureView() const { return pictureView_; }
    // The upper pane of innerSplitter; it holds pictureView.
    wxPanel* picturePane() const { return picturePane_; }
    wxTextCtrl* textView() const { return textView_; }
    // The lower pane of innerSplitter; it holds textView.
    wxPanel* textPane() const { return textPane_; }
    wxPanel* tablePanel() const { return tablePanel_; }
    wxGrid* table() const { return table_; }
    // Read and written by the learning runs for typed answers.
    wxTextCtrl* answerField() const { return answerField_; }
    wxWindow* soundPlayer() const { return soundPlayer_->window(); }
    // The path of a missing sound, shown below the disabled player.
    wxStaticText* missingSound() const { return missingSound_; }
    // Character position of textView to keep near the top; 0 = none.
    int scrollTarget() const { return scrollTarget_; }
    // True until the shown text has been brought to its first gap and checked.
    bool isScrollingToGap() const { return scrollTarget_ > 0 && scrollStep_ != ScrollStep::Done; }

private:
    void createControls();
    void showPicture(const std::string& picture, const std::string& meta, const wxString& folder,
                     bool& hasPicture);
    void showText(const Karte& card, int side, const std::string& text, const wxString& folder,
                  bool& hasText);
    void fillTable(const Karte& card, int side);
    void playSound(const std::string& sound, const wxString& folder);
    void onTextUpdateUI(wxUpdateUIEvent& event);

    wxStaticText* heading_ = nullptr;
    wxSplitterWindow* outerSplitter_ = nullptr;
    wxSplitterWindow* innerSplitter_ = nullptr;
    wxPanel* picturePane_ = nullptr;
    editing::imagezoomer* pictureView_ = nullptr;
    wxPanel* textPane_ = nullptr;
    wxTextCtrl* textView_ = nullptr;
    wxPanel* tablePanel_ = nullptr;
    wxGrid* table_ = nullptr;
    wxTextCtrl* answerField_ = nullptr;
    std::unique_ptr<CardSoundPlayer> soundPlayer_;
    wxStaticText* missingSound_ = nullptr;
    int scrollTarget_ = 0;
    enum class ScrollStep { Scroll, Check, Done };
    ScrollStep scrollStep_ = ScrollStep::Done; // bringing scrollTarget_ near the top
    int scrollTries_ = 0;
};

} // namespace vokabrix::display
