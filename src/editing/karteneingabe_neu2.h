#pragma once

// The card entry dialog: both sides of a card next to each other, each with a
// picture, a text and a sound panel, plus heading, table, name, plug-in fields
// and the quick-card flag. makeCard writes the media into the card file folder
// and returns the card.

#include "model/Karte.h"
#include "model/MediaPaths.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxButton;
class wxCheckBox;
class wxFlexGridSizer;
class wxGrid;
class wxPanel;
class wxRadioBox;
class wxTextCtrl;

namespace vokabrix {
class Kartei;
}

namespace vokabrix::audio {
class SoundLoader;
}

namespace vokabrix::editing {

class CardPreview;
class LatexRenderer;
class picturepaster;
class textloader;

// Which rows the dialog shows.
struct CardEntryRows {
    bool pictures = true;
    bool texts = true;
    bool table = false;
    bool sounds = true;
};

class karteneingabe_neu2 : public wxDialog {
public:
    // folder: the card file folder (media paths are relative to it); empty:
    // the working directory. preview and latex are not owned and may be null
    // (no preview; LaTeX sides are not rendered).
    karteneingabe_neu2(wxWindow* parent, const CardEntryRows& rows, const wxString& folder,
                       CardPreview* preview, LatexRenderer* latex);

    // The open card file (not owned; may be null). A medium this dialog would
    // write under a name made from the card's name, while a card of kartei
    // already names that file, goes to the names of the next free card number
    // instead, and the user is told; paths the edited card names are kept.
    void setCardFile(const Kartei* kartei) { kartei_ = kartei; }

    void setCardName(const wxString& text);
    void fillFromCard(const Karte& card);
    Karte makeCard();
    void clearForNextCard();

    // Runs before the dialog ends with "&OK" or "&>>>": tells the user about
    // text the card file cannot hold. False keeps the dialog open.
    bool confirmStorable();

    void previewFront();
    void previewBack();

    const SeitenLayout& frontLayout() const { return frontLayout_; }
    const SeitenLayout& backLayout() const { return backLayout_; }
    const wxString& folder() const { return folder_; }

    wxTextCtrl* heading() const { return heading_; }
    wxTextCtrl* plugin() const { return plugin_; }
    wxTextCtrl* param() const { return param_; }
    wxCheckBox* quick() const { return quick_; }
    picturepaster* picture(int side) const { return pictures_[side]; }
    textloader* text(int side) const { return texts_[side]; }
    audio::SoundLoader* sound(int side) const { return sounds_[side]; }
    wxGrid* table() const { return table_; }
    wxPanel* tablePanel() const { return tablePanel_; }
    wxTextCtrl* nameField() const { return name_; }
    wxFlexGridSizer* grid() const { return grid_; }

private:
    void buildLayout();
    void applyRows(const CardEntryRows& rows);
    void refit();
    void endWith(int code);
    SeitenLayout preview(int side);
    // The stored path a medium of this card is written to.
    std::string target(const std::string& edited, const std::string& fallback) const;
    // The stored paths makeCard writes to, by medium (as model/MediaPaths.h
    // counts them) and side, for a card whose files are named after name.
    struct MediaTargets {
        std::string path[4][2];
    };
    MediaTargets mediaTargets(const std::string& name);
    // True when the side's panel of the medium holds something to write.
    bool writes(Medium medium, int side) const;
    // True when a card of the open card file names the stored path.
    bool namedInCardFile(const std::string& path) const;
    // The file a stored path names, with its folder made; empty when refused.
    wxString absolute(const std::string& stored) const;
    void renderLatex(int side, const std::string& target, std::string& picture);
    // Writes the two side texts; cloze and dictation cards name one file on
    // both sides, which is written once, from the side that changed.
    void saveTexts(const std::string (&target)[2], std::string* (&field)[2]);

    wxString folder_;
    const Kartei* kartei_ = nullptr;
    // The name of the next free card number, once a medium needed it, and the
    // paths the user was told about (both for the card shown now).
    std::string freeName_;
    std::vector<std::string> moved_;
    CardPreview* previewer_;
    LatexRenderer* latex_;
    SeitenLayout frontLayout_;
    SeitenLayout backLayout_;
    Karte editedCard_;
    // The side texts as the edited card's files held them, and the sides
    // whose file could not be read (their reference is kept).
    wxString loadedText_[2];
    bool textUnread_[2] = {false, false};

    wxFlexGridSizer* grid_ = nullptr;
    wxTextCtrl* heading_ = nullptr;
    wxTextCtrl* plugin_ = nullptr;
    wxTextCtrl* param_ = nullptr;
    wxCheckBox* quick_ = nullptr;
    picturepaster* pictures_[2] = {};
    textloader* texts_[2] = {};
    audio::SoundLoader* sounds_[2] = {};
    wxGrid* table_ = nullptr;
    wxPanel* tablePanel_ = nullptr;
    wxRadioBox* answerKind_ = nullptr;
    wxTextCtrl* name_ = nullptr;
    wxButton* next_ = nullptr;
};

} // namespace vokabrix::editing
