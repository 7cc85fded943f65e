/*
 * Asks how a word list is to become cards and shows the effect on its first rows. The constructor
 * builds the controls, selects the encoding and separator found for the list and fills the first
 * preview. A new encoding, separator or header setting runs readPreview, which decodes the start
 * of the list again, splits it into rows_, refills the column choices and redraws. A new front,
 * back or extra column only redraws from rows_. The controls themselves hold the settings:
 * options() reads them afresh each time, for the preview as for the caller.
 */
#include "app/WordListImportDialog.h"

#include "wordlist/ListEncoding.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <iterator>

namespace vokabrix::app {
namespace {

using namespace wordlist;

// 1 MiB, the limit handed to decodeListStart each time the preview is read again.
constexpr std::size_t kPreviewBytes = 1 << 20;
constexpr std::size_t kShownCharacters = 200;
constexpr int kMaxColumnWidth = 320;

// In the order of kSeparators: options() uses the position chosen here as an index into that
// table, so both must change together.
const wchar_t* const kSeparatorNames[] = {L"Tabulator", L"Semikolon (;)", L"Komma (,)"};
const wchar_t* const kExtraNames[] = {L"weglassen", L"als weitere Zeilen der Vorderseite",
                                      L"als weitere Zeilen der Rückseite"};
// Runs parallel to kExtraNames; the position chosen there picks the value here.
constexpr ExtraColumns kExtraColumns[] = {ExtraColumns::LeaveOut, ExtraColumns::Front,
                                          ExtraColumns::Back};

// A field as one line of the preview: line breaks shown as arrows, long
// fields cut short.
wxString shownField(const std::string& field) {
    wxString text = wxString::FromUTF8(field.data(), field.size());
    // Cut before the line breaks are replaced, so a field of 201 characters shows its first 200
    // and the ellipsis.
    if (text.length() > kShownCharacters)
        text = text.Left(kShownCharacters) + wxString::FromUTF8("…");
    // The pair goes first; otherwise a Windows line break would show as two arrows.
    text.Replace("\r\n", wxString::FromUTF8("↵"));
    text.Replace("\n", wxString::FromUTF8("↵"));
    text.Replace("\r", wxString::FromUTF8("↵"));
    return text;
}

wxString detectedLabel(const DetectedEncoding& detected) {
    // The name is passed as a bare pointer, so encodingName must return text that ends in a zero
    // byte.
    wxString label = "erkannt: " + wxString::FromUTF8(encodingName(detected.encoding).data());
    if (detected.byteOrderMark)
        label += " mit Byte-Order-Mark";
    return label;
}

} // namespace

WordListImportDialog::WordListImportDialog(wxWindow* parent, std::string_view bytes,
                                           const wxString& fileName,
                                           const DetectedEncoding& detected, char separator)
    : wxDialog(parent, wxID_ANY, "Wortliste importieren", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      bytes_(bytes), detectedEncoding_(detected) {
    // The controls must exist before anything is selected in them or read through options().
    build(fileName);
    const auto encodingAt =
        std::find(std::begin(kListEncodings), std::end(kListEncodings), detected.encoding);
    // The detected encoding has to be one of kListEncodings, as its position there is the position
    // in the choice. The same goes for the separator and kSeparators.
    encoding_->SetSelection(static_cast<int>(encodingAt - std::begin(kListEncodings)));
    const auto separatorAt = std::find(std::begin(kSeparators), std::end(kSeparators), separator);
    separator_->SetSelection(static_cast<int>(separatorAt - std::begin(kSeparators)));
    // Setting a selection from code sends no wxEVT_CHOICE, so the first preview has to be asked
    // for here.
    readPreview();
    // Comes after the preview, so that the minimum size takes in the filled column choices.
    GetSizer()->SetSizeHints(this);
    CentreOnParent();
}

void WordListImportDialog::build(const wxString& fileName) {
    const auto item = wxSizerFlags().Border(wxALL, 5);
    const auto label = wxSizerFlags().Border(wxALL, 5).CenterVertical();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_STATIC, "Datei: " + fileName), item);

    auto* reading = new wxFlexGridSizer(3, 0, 0);
    reading->Add(new wxStaticText(this, wxID_STATIC, "Zeichensatz:"), label);
    encoding_ = new wxChoice(this, wxID_ANY);
    for (ListEncoding e : kListEncodings)
        encoding_->Append(wxString::FromUTF8(encodingName(e).data()));
    reading->Add(encoding_, item);
    detected_ = new wxStaticText(this, wxID_STATIC, detectedLabel(detectedEncoding_));
    reading->Add(detected_, label);
    reading->Add(new wxStaticText(this, wxID_STATIC, "Trennzeichen:"), label);
    separator_ = new wxChoice(this, wxID_ANY);
    for (const wchar_t* name : kSeparatorNames)
        separator_->Append(name);
    reading->Add(separator_, item);
    // Fills the third cell of the separator's row, where the encoding's row has the detected
    // label.
    reading->AddSpacer(0);
    top->Add(reading);
    header_ =
        new wxCheckBox(this, wxID_ANY, wxString::FromUTF8("Erste Zeile enthält Spaltennamen"));
    top->Add(header_, item);

    top->Add(new wxStaticText(this, wxID_STATIC,
                              wxString::Format("Vorschau (die ersten %d Zeilen):", kPreviewRows)),
             item);
    preview_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(640, 260));
    // The number of rows stays fixed from here on; showPreview adds and removes columns only.
    preview_->CreateGrid(kPreviewRows, 1);
    preview_->EnableEditing(false);
    preview_->SetRowLabelSize(40);
    top->Add(preview_, wxSizerFlags(item).Proportion(1).Expand());

    auto* columns = new wxFlexGridSizer(2, 0, 0);
    columns->Add(new wxStaticText(this, wxID_STATIC, "Vorderseite:"), label);
    front_ = new wxChoice(this, wxID_ANY);
    columns->Add(front_, item);
    columns->Add(new wxStaticText(this, wxID_STATIC, wxString::FromUTF8("Rückseite:")), label);
    back_ = new wxChoice(this, wxID_ANY);
    columns->Add(back_, item);
    columns->Add(new wxStaticText(this, wxID_STATIC, "Weitere Spalten:"), label);
    extra_ = new wxChoice(this, wxID_ANY);
    for (const wchar_t* name : kExtraNames)
        extra_->Append(name);
    extra_->SetSelection(0);
    columns->Add(extra_, item);
    top->Add(columns);

    // The order counts: options() takes position 1 as a table and anything else as text. In the
    // duplicates box below, position 1 likewise means adding them.
    const wxString kinds[] = {"als Text", "als Tabelle"};
    kind_ = new wxRadioBox(this, wxID_ANY, "Karten anlegen", wxDefaultPosition, wxDefaultSize, 2,
                           kinds, 2, wxRA_SPECIFY_COLS);
    top->Add(kind_, wxSizerFlags(item).Expand());
    typed_ = new wxCheckBox(this, wxID_ANY, "Antwort eintippen");
    top->Add(typed_, item);
    const wxString duplicates[] = {wxString::FromUTF8("überspringen"),
                                   wxString::FromUTF8("trotzdem hinzufügen")};
    duplicates_ = new wxRadioBox(
        this, wxID_ANY,
        wxString::FromUTF8(
            "Zeilen mit der Vorderseite einer Karte der Kartei oder einer Zeile davor"),
        wxDefaultPosition, wxDefaultSize, 2, duplicates, 2, wxRA_SPECIFY_COLS);
    top->Add(duplicates_, wxSizerFlags(item).Expand());

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "&Importieren");
    ok->SetDefault();
    buttons->Add(ok, item);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Abbrechen"), item);
    top->Add(buttons, wxSizerFlags().Right());
    SetSizer(top);

    // Enter imports: the keys start on the default button, not on a choice
    // (where Enter opens its list).
    Bind(wxEVT_INIT_DIALOG, [ok](wxInitDialogEvent& event) {
        // Lets the dialog's default initialisation run as well.
        event.Skip();
        ok->SetFocus();
    });
    encoding_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { readPreview(); });
    separator_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { readPreview(); });
    header_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { readPreview(); });
    front_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // Set only by the learner's own choice, never by a selection made in code;
        // fillColumnChoices tells a wish from a default by it.
        frontChosen_ = true;
        showPreview();
    });
    back_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        backChosen_ = true;
        showPreview();
    });
    extra_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { showPreview(); });
}

// Also runs while the dialog is still being set up, when the column choices are empty and
// GetSelection gives -1. The std::max calls turn that into the first entry.
ImportOptions WordListImportDialog::options() const {
    ImportOptions o;
    o.encoding = kListEncodings[std::max(0, encoding_->GetSelection())];
    o.separator = kSeparators[std::max(0, separator_->GetSelection())];
    o.header = header_->GetValue();
    o.frontColumn = static_cast<std::size_t>(std::max(0, front_->GetSelection()));
    const int back = back_->GetSelection();
    // The entry after the last column is "(keine)": with 3 columns, positions 0 to 2 are columns
    // and 3 means no back.
    o.backColumn = back < 0 || back >= columns_ ? kNoColumn : static_cast<std::size_t>(back);
    o.extraColumns = kExtraColumns[std::max(0, extra_->GetSelection())];
    o.kind = kind_->GetSelection() == 1 ? CardKind::Table : CardKind::Text;
    o.typedAnswer = typed_->GetValue();
    o.duplicates = duplicates_->GetSelection() == 1 ? Duplicates::Add : Duplicates::Skip;
    return o;
}

void WordListImportDialog::readPreview() {
    const ImportOptions o = options();
    const std::string text = decodeListStart(bytes_, o.encoding, kPreviewBytes);
    // One row more when the first holds the column names, so that 20 rows of cards are left to
    // show.
    rows_ = firstRows(text, o.separator, kPreviewRows + (o.header ? 1 : 0));
    // Starts at 1 so that an empty list still gets one column. The widest row decides, up to
    // kMaxColumns: rows of 60 fields offer 50 columns.
    std::size_t widest = 1;
    for (const ListRow& row : rows_)
        widest = std::max(widest, row.fields.size());
    columns_ = static_cast<int>(std::min<std::size_t>(widest, kMaxColumns));
    // Must come before showPreview, which takes the front and back columns from these choices.
    fillColumnChoices();
    showPreview();
}

wxString WordListImportDialog::columnName(int column) const {
    wxString name = wxString::Format("Spalte %d", column + 1);
    // Rows may differ in length, so the header row can lack a title for this column; the plain
    // "Spalte 3" is used then, as it is for an empty title.
    if (header_->GetValue() && !rows_.empty() &&
        static_cast<std::size_t>(column) < rows_.front().fields.size()) {
        const std::string& title = rows_.front().fields[static_cast<std::size_t>(column)];
        if (!title.empty())
            name += ": " + shownField(title);
    }
    return name;
}

void WordListImportDialog::fillColumnChoices() {
    // A column the learner chose stays while the list has it; else the
    // first column is the front and the second the back.
    int front = frontChosen_ ? front_->GetSelection() : 0;
    int back = backChosen_ ? back_->GetSelection() : 1;
    // columns_ already has the new count, so the old "(keine)" is recognised by the old list's
    // length. Chosen at position 5 of a five-column list, it would otherwise turn into the sixth
    // column of a wider one.
    if (backChosen_ && back == static_cast<int>(back_->GetCount()) - 1)
        back = -1; // "(keine)"
    if (front < 0 || front >= columns_)
        front = 0;
    // With a single column the default back, position 1, does not exist and becomes "(keine)".
    if (back >= columns_)
        back = -1;
    front_->Clear();
    back_->Clear();
    for (int c = 0; c < columns_; ++c) {
        front_->Append(columnName(c));
        back_->Append(columnName(c));
    }
    back_->Append("(keine)");
    front_->SetSelection(front);
    back_->SetSelection(back < 0 ? columns_ : back);
}

void WordListImportDialog::showPreview() {
    const ImportOptions o = options();
    // Holds back repainting until EndBatch, so that the columns do not flicker as they change.
    preview_->BeginBatch();
    const int shownColumns = preview_->GetNumberCols();
    if (shownColumns < columns_)
        preview_->AppendCols(columns_ - shownColumns);
    else if (shownColumns > columns_)
        preview_->DeleteCols(columns_, shownColumns - columns_);
    for (int c = 0; c < columns_; ++c) {
        const auto column = static_cast<std::size_t>(c);
        wxString role;
        // The front is tested first, so a column chosen for both sides is labelled as the front.
        if (column == o.frontColumn)
            role = "Vorderseite";
        else if (column == o.backColumn)
            role = wxString::FromUTF8("Rückseite");
        else if (o.extraColumns == ExtraColumns::Front)
            role = "weitere Vorderseite";
        else if (o.extraColumns == ExtraColumns::Back)
            role = wxString::FromUTF8("weitere Rückseite");
        else
            role = "weggelassen";
        preview_->SetColLabelValue(c, columnName(c) + " (" + role + ")");
    }
    const std::size_t first = o.header && !rows_.empty() ? 1 : 0;
    // Runs over all rows of the grid, not just those read, so that text from a longer earlier
    // preview is blanked.
    for (int r = 0; r < kPreviewRows; ++r) {
        const std::size_t index = first + static_cast<std::size_t>(r);
        for (int c = 0; c < columns_; ++c) {
            const auto column = static_cast<std::size_t>(c);
            const bool present = index < rows_.size() && column < rows_[index].fields.size();
            preview_->SetCellValue(r, c, present ? shownField(rows_[index].fields[column]) : "");
        }
        // The label is the line number kept with the row, not its position in the grid.
        preview_->SetRowLabelValue(
            r, index < rows_.size() ? wxString::Format("%zu", rows_[index].line) : wxString());
    }
    // false keeps the fitted widths from becoming minimum widths, so the cap below and the user
    // can still make columns narrower.
    preview_->AutoSizeColumns(false);
    for (int c = 0; c < columns_; ++c)
        preview_->SetColSize(c, std::min(preview_->GetColSize(c), kMaxColumnWidth));
    preview_->EndBatch();
}

} // namespace vokabrix::app
