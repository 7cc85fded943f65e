#pragma once

// "Wortliste importieren": what a word list becomes, with a preview of its
// first rows that follows the options.

#include "wordlist/ListReader.h"
#include "wordlist/WordListImport.h"

#include <wx/dialog.h>

#include <string_view>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxGrid;
class wxRadioBox;
class wxStaticText;

namespace vokabrix::app {

class WordListImportDialog : public wxDialog {
public:
    static constexpr int kPreviewRows = 20;
    static constexpr int kMaxColumns = 50;

    // bytes: the list as read; it must outlive the dialog. detected and
    // separator: what the list was found to be (wordlist::detectEncoding and
    // suggestedSeparator, which read all of a large list: not on this thread).
    WordListImportDialog(wxWindow* parent, std::string_view bytes, const wxString& fileName,
                         const wordlist::DetectedEncoding& detected, char separator);

    // The options as the dialog shows them.
    wordlist::ImportOptions options() const;

    // The controls, for tests that drive them through their events.
    wxGrid* preview() const { return preview_; }
    wxChoice* encodingChoice() const { return encoding_; }
    wxStaticText* detectedText() const { return detected_; }
    wxChoice* separatorChoice() const { return separator_; }
    wxCheckBox* headerBox() const { return header_; }
    wxChoice* frontChoice() const { return front_; }
    wxChoice* backChoice() const { return back_; }
    wxChoice* extraChoice() const { return extra_; }
    wxRadioBox* kindBox() const { return kind_; }
    wxCheckBox* typedBox() const { return typed_; }
    wxRadioBox* duplicatesBox() const { return duplicates_; }

private:
    void build(const wxString& fileName);
    // Encoding, separator or header changed: read the first rows again.
    void readPreview();
    // The column choices and the preview's column labels for the rows read.
    void fillColumnChoices();
    void showPreview();
    wxString columnName(int column) const;

    std::string_view bytes_;
    wordlist::DetectedEncoding detectedEncoding_;
    std::vector<wordlist::ListRow> rows_; // the header row first when there is one
    int columns_ = 0;
    bool frontChosen_ = false;
    bool backChosen_ = false;

    wxGrid* preview_ = nullptr;
    wxChoice* encoding_ = nullptr;
    wxStaticText* detected_ = nullptr;
    wxChoice* separator_ = nullptr;
    wxCheckBox* header_ = nullptr;
    wxChoice* front_ = nullptr;
    wxChoice* back_ = nullptr;
    wxChoice* extra_ = nullptr;
    wxRadioBox* kind_ = nullptr;
    wxCheckBox* typed_ = nullptr;
    wxRadioBox* duplicates_ = nullptr;
};

} // namespace vokabrix::app
