/*
 * Runs the dialog in which a card's two sides are entered, and turns its controls into a Karte and
 * media files. The constructor builds the full grid and hides the rows not wanted; fillFromCard
 * loads an existing card and remembers it in editedCard_ for later saves. OK and >>> go through
 * endWith, which checks the values and settles file names before the dialog closes. makeCard
 * writes the media and returns the card; the previews call it as well. freeName_ and moved_ carry
 * the choice of file names from call to call until clearForNextCard.
 */
#include "editing/karteneingabe_neu2.h"

#include "audio/SoundLoader.h"
#include "common/SafeOpen.h"
#include "editing/BusyWork.h"
#include "editing/CardEntryIds.h"
#include "editing/CardPreview.h"
#include "editing/PictureFiles.h"
#include "editing/StorableFields.h"
#include "editing/core/LatexRenderer.h"
#include "editing/metafile/Metafile.h"
#include "editing/picturepaster.h"
#include "editing/textloader.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "model/CardNumbers.h"
#include "model/Kartei.h"
#include "model/MediaPaths.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <climits>
#include <limits>

namespace vokabrix::editing {
namespace {

using namespace cardentry_ids;

constexpr int kTableRows = 5;

wxString u8(const char* text) {
    return wxString::FromUTF8(text);
}

wxStaticLine* line(wxWindow* parent, long style = wxLI_HORIZONTAL) {
    return new wxStaticLine(parent, wxID_STATIC, wxDefaultPosition, wxDefaultSize, style);
}

// Card names become part of file names: no separators in them. A name longer
// than any file name can be (a card file may hold one of megabytes) is cut to
// that length: its files could not be written under the whole name anyway.
std::string pathSafeName(std::string_view whole) {
    std::string name(whole.substr(0, NAME_MAX));
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    return name;
}

// The file to write, with its folder made: a card file folder without the
// medium's sub-folder gets it. A folder on the way that is a symbolic link is
// not gone through. Empty when the path is refused or its folder cannot be had.
std::string fileToWrite(const std::string& folder, const MediaFilePath& media) {
    if (media.path.empty())
        return {};
    const std::size_t slash = media.relative.rfind('/');
    if (slash != std::string::npos &&
        !openFolderBelow(folder, media.relative.substr(0, slash), FolderCreation::Make))
        return {};
    return media.path;
}

wxString sideName(int side) {
    return side == 0 ? u8("Vorderseite") : u8("Rückseite");
}

} // namespace

karteneingabe_neu2::karteneingabe_neu2(wxWindow* parent, const CardEntryRows& rows,
                                       const wxString& folder, CardPreview* preview,
                                       LatexRenderer* latex)
    : folder_(folder.empty() ? wxGetCwd() : folder), previewer_(preview), latex_(latex) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, kDialog, "Karteneingabe Neu2", wxDefaultPosition, wxSize(400, 300),
                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
    buildLayout();
    applyRows(rows);
    Centre(wxBOTH);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { previewFront(); }, kPreviewFront);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { previewBack(); }, kPreviewBack);
    // These handlers don't skip the event, so wxDialog's own OK handling, which would close the
    // dialog, doesn't run and endWith can refuse. Cancel has no handler here and keeps the
    // standard behaviour.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { endWith(wxID_OK); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { endWith(kNext); }, kNext);
}

// Fills a grid of ten rows and three columns: front side, vertical line, back side. The sizer
// takes items in the order they are added, so every row must add exactly three; one too many or
// too few would shift everything after it. Rows 1, 3 and 5 share the spare height, and applyRows
// refers to them by these numbers.
void karteneingabe_neu2::buildLayout() {
    grid_ = new wxFlexGridSizer(10, 3, 0, 0);
    grid_->AddGrowableCol(0);
    grid_->AddGrowableCol(2);
    for (int row : {1, 3, 5})
        grid_->AddGrowableRow(row);
    const wxSizerFlags item = wxSizerFlags(0).Expand().Border(wxALL, 5);
    const wxSizerFlags label = wxSizerFlags(0).CenterVertical().Border(wxALL, 5);
    const wxSizerFlags field = wxSizerFlags(1).CenterVertical().Border(wxALL, 5);
    auto separatorRow = [&] {
        for (int i = 0; i < 3; ++i)
            grid_->Add(line(this), item);
    };
    auto middle = [&] { grid_->Add(line(this, wxLI_VERTICAL), item); };

    // Row 0: heading; plug-in, parameter and quick-card flag.
    auto* front0 = new wxBoxSizer(wxHORIZONTAL);
    front0->Add(new wxStaticText(this, wxID_STATIC, "Vorderseite:"), label);
    front0->Add(line(this, wxLI_VERTICAL), item);
    front0->Add(new wxStaticText(this, wxID_STATIC, u8("Überschrift:")), label);
    heading_ = new wxTextCtrl(this, kHeading);
    front0->Add(heading_, field);
    grid_->Add(front0, item);
    middle();
    auto* back0 = new wxBoxSizer(wxHORIZONTAL);
    back0->Add(new wxStaticText(this, wxID_STATIC, u8("Rückseite:")), label);
    back0->Add(line(this, wxLI_VERTICAL), item);
    back0->Add(new wxStaticText(this, wxID_STATIC, "Plugin:"), label);
    plugin_ = new wxTextCtrl(this, kPlugin);
    back0->Add(plugin_, field);
    back0->Add(new wxStaticText(this, wxID_STATIC, "Param:"), label);
    param_ = new wxTextCtrl(this, kParam, wxEmptyString, wxDefaultPosition, wxSize(30, -1));
    back0->Add(param_, label);
    quick_ = new wxCheckBox(this, kQuick, "Schnellkarte");
    back0->Add(quick_, label);
    grid_->Add(back0, item);

    // Row 1: pictures.
    pictures_[0] =
        new picturepaster(this, kFrontPicture, wxDefaultPosition, wxSize(100, 80), wxBORDER_SIMPLE);
    pictures_[1] =
        new picturepaster(this, kBackPicture, wxDefaultPosition, wxSize(100, 80), wxBORDER_SIMPLE);
    grid_->Add(pictures_[0], item);
    middle();
    grid_->Add(pictures_[1], item);
    separatorRow();

    // Row 3: texts.
    texts_[0] =
        new textloader(this, kFrontText, wxDefaultPosition, wxSize(100, 80), wxSUNKEN_BORDER);
    texts_[1] = new textloader(this, kBackText, wxDefaultPosition, wxSize(100, 80),
                               wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    grid_->Add(texts_[0], item);
    middle();
    grid_->Add(texts_[1], item);
    separatorRow();

    // Row 5: table; answer kind and card name.
    table_ = new wxGrid(this, kTable, wxDefaultPosition, wxSize(200, 150));
    table_->CreateGrid(kTableRows, 2, wxGrid::wxGridSelectCells);
    table_->SetDefaultColSize(100);
    table_->SetDefaultRowSize(25);
    table_->SetColLabelSize(25);
    table_->SetRowLabelSize(50);
    grid_->Add(table_, item);
    middle();
    tablePanel_ = new wxPanel(this, kTablePanel);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    const wxString kinds[] = {"Alternativ", "alle verbindlich", "in der Wichtigkeit abnehmend"};
    answerKind_ = new wxRadioBox(tablePanel_, kAnswerKind, "Die Antworten sind:", wxDefaultPosition,
                                 wxDefaultSize, 3, kinds, 1, wxRA_SPECIFY_COLS);
    panelSizer->Add(answerKind_, item);
    panelSizer->Add(line(tablePanel_), item);
    panelSizer->Add(new wxStaticText(tablePanel_, wxID_STATIC, "Name der Karte:"), item);
    name_ = new wxTextCtrl(tablePanel_, kName, "Karte", wxDefaultPosition, wxDefaultSize,
                           wxTE_READONLY);
    panelSizer->Add(name_, item);
    tablePanel_->SetSizer(panelSizer);
    grid_->Add(tablePanel_, item);
    separatorRow();

    // Row 7: sounds.
    sounds_[0] = new audio::SoundLoader(this, kFrontSound);
    sounds_[1] = new audio::SoundLoader(this, kBackSound);
    grid_->Add(sounds_[0], wxSizerFlags(0).Center().Border(wxALL, 5));
    middle();
    grid_->Add(sounds_[1], wxSizerFlags(0).Center().Border(wxALL, 5));
    separatorRow();

    // Row 9: previews and the buttons that end the dialog.
    auto* front9 = new wxBoxSizer(wxHORIZONTAL);
    front9->Add(line(this, wxLI_VERTICAL), item);
    front9->Add(new wxStaticText(this, wxID_STATIC, "Kartentyp:"), label);
    front9->Add(new wxButton(this, kCardType, "Bearbeiten"), item);
    front9->Add(line(this, wxLI_VERTICAL), item);
    front9->Add(new wxButton(this, kPreviewFront, "Vorschau &Vorderseite\n"), item);
    grid_->Add(front9, item);
    middle();
    auto* back9 = new wxBoxSizer(wxHORIZONTAL);
    back9->Add(new wxButton(this, kPreviewBack, u8("Vorschau &Rückseite")), item);
    back9->Add(line(this, wxLI_VERTICAL), item);
    back9->Add(line(this, wxLI_VERTICAL), item);
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    ok->SetDefault();
    back9->Add(ok, item);
    back9->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), item);
    next_ = new wxButton(this, kNext, "&>>>");
    back9->Add(next_, item);
    grid_->Add(back9, item);

    SetSizer(grid_);
    refit();
}

void karteneingabe_neu2::refit() {
    grid_->Layout();
    grid_->Fit(this);
    grid_->SetSizeHints(this);
}

// Takes rows away but never brings one back, so it expects the complete grid from buildLayout. The
// sound row isn't growable and has no growable row to remove.
void karteneingabe_neu2::applyRows(const CardEntryRows& rows) {
    if (!rows.table) {
        grid_->RemoveGrowableRow(5);
        table_->Hide();
        tablePanel_->Hide();
        refit();
    }
    if (!rows.pictures) {
        grid_->RemoveGrowableRow(1);
        pictures_[0]->Hide();
        pictures_[1]->Hide();
        refit();
    }
    if (rows.texts) {
        texts_[1]->MoveAfterInTabOrder(texts_[0]);
        next_->MoveAfterInTabOrder(texts_[1]);
        texts_[0]->textCtrl()->SetFocus();
    } else {
        grid_->RemoveGrowableRow(3);
        texts_[0]->Hide();
        texts_[1]->Hide();
        refit();
    }
    if (!rows.sounds) {
        sounds_[0]->Hide();
        sounds_[1]->Hide();
        refit();
    }
}

void karteneingabe_neu2::setCardName(const wxString& text) {
    name_->ChangeValue(text);
}

// A declined question leaves the dialog open with its entries in place. The result of mediaTargets
// is dropped: what counts here is its message and the names it remembers in freeName_ and moved_.
void karteneingabe_neu2::endWith(int code) {
    if (!confirmStorable())
        return;
    // Tells, while the dialog is still shown, about files that go to other
    // names; makeCard writes them there.
    mediaTargets(pathSafeName(gui::storedFromShown(name_->GetValue(), editedCard_.name)));
    EndModal(code);
}

// Makes two passes over the entered values. Format tags are looked for in the heading, plugin,
// parameter and table cells, which go into the card file itself; the side texts join for the
// second pass only, since they are saved in files of their own. That pass collects the characters
// Windows-1252 lacks and asks whether to save them as question marks.
bool karteneingabe_neu2::confirmStorable() {
    // Text still being typed in a cell isn't in the grid yet; GetCellValue below would return the
    // old value.
    if (table_->IsCellEditControlEnabled())
        table_->SaveEditControlValue();
    std::vector<NamedField> values = {
        {u8("Überschrift"), heading_->GetValue()},
        {"Plugin", plugin_->GetValue()},
        {"Param", param_->GetValue()},
    };
    for (int r = 0; r < kTableRows; ++r)
        for (int c = 0; c < 2; ++c)
            values.push_back({wxString::Format(u8("Tabelle, Zeile %d, Spalte %d"), r + 1, c + 1),
                              table_->GetCellValue(r, c)});
    if (!confirmNoFormatTags(values, this))
        return false;

    values.push_back({"", texts_[0]->text()});
    values.push_back({"", texts_[1]->text()});
    wxString unrepresentable;
    for (const NamedField& f : values)
        gui::toCp1252(f.value, &unrepresentable);
    wxString listed;
    // Lists each character once, in order of first appearance: Ω, Ω, ж becomes "Ω, ж".
    for (wxUniChar c : unrepresentable) {
        wxString one;
        if (listed.Find(c) == wxNOT_FOUND) {
            one += c;
            listed += listed.empty() ? one : ", " + one;
        }
    }
    if (listed.empty())
        return true;
    return gui::prompter().question(
               wxString::Format(u8("Diese Zeichen kann die Kartei nicht speichern: %s\n"
                                   "Sie werden als „?“ gespeichert. Trotzdem speichern?"),
                                listed),
               "Achtung!", wxYES_NO | wxICON_WARNING, this) == wxYES;
}

// Prefers the path the edited card already stores, in normalised form, so that saving writes its
// files again under their names; a card without one gets fallback.
std::string karteneingabe_neu2::target(const std::string& edited,
                                       const std::string& fallback) const {
    // A stored path that leads out of the folder is not written to: the medium
    // gets the name a new one would get.
    if (!edited.empty() && !resolveMediaPath(gui::pathFromWx(folder_), edited).refused())
        return normalizeMediaPath(edited);
    return fallback;
}

// Works out a path for every medium and side. The edited card's own path comes first, then a name
// made from the card name. If that made name already belongs to a card in the Kartei and this side
// has something to write, the medium goes to a name built from a free number. endWith and makeCard
// both call this and must get the same paths.
karteneingabe_neu2::MediaTargets karteneingabe_neu2::mediaTargets(const std::string& name) {
    const Karte& e = editedCard_;
    const std::string* edited[4][2] = {{&e.bildVorne, &e.bildHinten},
                                       {&e.metaVorne, &e.metaHinten},
                                       {&e.textVorne, &e.textHinten},
                                       {&e.soundVorne, &e.soundHinten}};
    MediaTargets targets;
    wxString told;
    for (int m = 0; m < 4; ++m) {
        for (int s = 0; s < 2; ++s) {
            const Medium medium = Medium(m);
            const Side side = Side(s);
            const std::string own = mediaPath(name, medium, side);
            std::string& path = targets.path[m][s];
            path = target(*edited[m][s], own);
            // A path the edited card names is its own to write again.
            if (path != own || normalizeMediaPath(*edited[m][s]) == own || !writes(medium, s) ||
                !namedInCardFile(own))
                continue;
            // kartei_ is not null here, because namedInCardFile finds nothing without it. One free
            // number serves all media of the card. The search starts above both the highest card
            // number and the card's own: with 40 as the highest and a card named "57" it starts at
            // 58. At the largest 32-bit value the step is left out, as it would overflow.
            if (freeName_.empty()) {
                std::int32_t after = highestCardNumber(*kartei_);
                if (const auto number = cardNumberOfName(name))
                    after = std::max(after, *number);
                if (after < std::numeric_limits<std::int32_t>::max())
                    ++after;
                freeName_ = std::to_string(nextFreeCardNumber(*kartei_, after));
            }
            path = mediaPath(freeName_, medium, side);
            // moved_ remembers what has been told: the call from makeCard after endWith, or a
            // second preview, redirects the file again without repeating the message.
            if (std::find(moved_.begin(), moved_.end(), own) == moved_.end()) {
                moved_.push_back(own);
                told += wxString::Format(u8("\n„%s“ → „%s“"), gui::fromCp1252(own),
                                         gui::fromCp1252(path));
            }
        }
    }
    if (!told.empty())
        gui::prompter().message(
            u8("Andere Karten der Kartei verwenden schon diese Dateien. Sie werden nicht "
               "überschrieben; diese Karte speichert ihre Medien stattdessen so:") +
                told,
            "Hinweis", this);
    return targets;
}

// Foretells what makeCard will save for a side and has to stay in step with it. A metafile counts
// as a picture too, because it may be saved as one, and so does LaTeX text when there is a
// renderer. A case missing here would skip the check for other cards' files in mediaTargets.
bool karteneingabe_neu2::writes(Medium medium, int side) const {
    const wxImageDisplay* display = pictures_[side]->display();
    const textloader* text = texts_[side];
    switch (medium) {
    case Medium::Picture:
        return display->hasBitmap || display->hasMetafile ||
               (latex_ && text->isLatex() && !text->text().empty());
    case Medium::Metafile:
        return display->hasMetafile;
    case Medium::Text:
        return !text->text().empty();
    case Medium::Sound:
        return !sounds_[side]->soundPath().empty();
    }
    return false;
}

// Compares path with all eight media paths of every card. Stored paths may hold backslashes, which
// count as "/" here, so a stored "bild\7.png" matches "bild/7.png"; path itself must already use
// "/". Without a Kartei no name counts as taken.
bool karteneingabe_neu2::namedInCardFile(const std::string& path) const {
    if (!kartei_)
        return false;
    for (const Karte& card : kartei_->cards())
        for (const std::string* named :
             {&card.bildVorne, &card.bildHinten, &card.metaVorne, &card.metaHinten, &card.textVorne,
              &card.textHinten, &card.soundVorne, &card.soundHinten})
            if (std::equal(named->begin(), named->end(), path.begin(), path.end(),
                           [](char a, char b) { return (a == '\\' ? '/' : a) == b; }))
                return true;
    return false;
}

// The path to save a medium under, empty when it is refused. Calling it has an effect: fileToWrite
// makes the medium's sub-folder, even if the side then turns out to have nothing to save.
wxString karteneingabe_neu2::absolute(const std::string& stored) const {
    const std::string folder = gui::pathFromWx(folder_);
    return gui::pathToWx(fileToWrite(folder, resolveMediaPath(folder, stored)));
}

// picture is the card's field and changes only when the renderer reports success; after a failure
// it keeps what savePicture left, and the user sees the reason. A side without text, or a dialog
// without a renderer, is passed over silently.
void karteneingabe_neu2::renderLatex(int side, const std::string& target, std::string& picture) {
    if (!latex_ || texts_[side]->text().empty())
        return;
    const std::string folder = gui::pathFromWx(folder_);
    const MediaFilePath media = resolveMediaPath(folder, target);
    // Called for the folder it makes and for its verdict: the renderer works from the folder and
    // relative path, and isn't started when there is nowhere to write.
    if (fileToWrite(folder, media).empty())
        return;
    LatexJob job{folder, texts_[side]->fileBytes(), media.relative};
    LatexOutcome outcome;
    runWhileBusy(this, u8("Der LaTeX-Text wird gesetzt …"), [&] { outcome = latex_->render(job); });
    if (outcome.ok) {
        picture = target;
        return;
    }
    gui::prompter().error(
        wxString::Format(u8("Das LaTeX-Bild der %s wurde nicht erzeugt.\n"), sideName(side)) +
        wxString::FromUTF8(outcome.error));
}

// Saves both texts and sets a field once its file is written. An edited card may name one file for
// both sides; saving each side in turn would then let the back overwrite the front, so that case
// picks a single writer.
void karteneingabe_neu2::saveTexts(const std::string (&target)[2], std::string* (&field)[2]) {
    const std::string* stored[2] = {&editedCard_.textVorne, &editedCard_.textHinten};
    auto keepUnread = [&](int s) {
        // A file that could not be read is no text the user gave up.
        if (textUnread_[s] && texts_[s]->text().empty())
            *field[s] = *stored[s];
    };
    if (target[0] != target[1]) {
        for (int s = 0; s < 2; ++s) {
            if (texts_[s]->saveText(absolute(target[s])))
                *field[s] = target[s];
            else
                keepUnread(s);
        }
        return;
    }
    const bool changed[2] = {texts_[0]->text() != loadedText_[0],
                             texts_[1]->text() != loadedText_[1]};
    // The changed side wins: only the back changed gives 1; only the front, neither, or both with
    // the same text gives 0. Two different changes leave the choice to the user.
    int writer = changed[1] && !changed[0] ? 1 : 0;
    if (changed[0] && changed[1] && texts_[0]->text() != texts_[1]->text()) {
        const wxString question = wxString::Format(
            u8("Vorder- und Rückseite zeigen dieselbe Textdatei „%s“, und beide Texte wurden "
               "verschieden geändert. Den Text der Vorderseite behalten?\n\nJa: Text der "
               "Vorderseite, Nein: Text der Rückseite"),
            gui::fromCp1252(target[0]));
        writer =
            gui::prompter().question(question, "Frage:", wxYES_NO | wxICON_QUESTION, this) == wxYES
                ? 0
                : 1;
    }
    // Both sides show the kept text from now on, as the file holds it.
    const wxString kept = texts_[writer]->text();
    // Without the copy the other side would count as the only changed one at the next save, for
    // instance after a preview, and overwrite the kept text.
    texts_[1 - writer]->textCtrl()->ChangeValue(kept);
    const bool written = texts_[writer]->saveText(absolute(target[0]));
    for (int s = 0; s < 2; ++s) {
        if (written) {
            *field[s] = target[s];
            // Becomes the new baseline for the comparison above; after a failed write the old one
            // stays, so the edit still counts as a change next time.
            loadedText_[s] = kept;
        } else {
            keepUnread(s);
        }
    }
}

// Reads the controls into a new card and writes its media files on the way. A media field is set
// when its save reports success and otherwise stays empty, apart from a text file that could not
// be read. Previews call this too, so it can run several times for one card, and each run must
// lead to the same file names.
Karte karteneingabe_neu2::makeCard() {
    if (table_->IsCellEditControlEnabled())
        table_->SaveEditControlValue();
    // Values cut for showing are stored whole unless the user changed them.
    const Karte& e = editedCard_;
    auto lineOf = [](const std::vector<std::string>& lines, int row) {
        return std::size_t(row) < lines.size() ? std::string_view(lines[std::size_t(row)])
                                               : std::string_view();
    };
    Karte card;
    card.name = gui::storedFromShown(name_->GetValue(), e.name);
    const MediaTargets targets = mediaTargets(pathSafeName(card.name));
    const auto& bild = targets.path[int(Medium::Picture)];
    const auto& meta = targets.path[int(Medium::Metafile)];
    const auto& text = targets.path[int(Medium::Text)];
    const auto& sound = targets.path[int(Medium::Sound)];
    std::string* bildField[2] = {&card.bildVorne, &card.bildHinten};
    std::string* metaField[2] = {&card.metaVorne, &card.metaHinten};
    std::string* textField[2] = {&card.textVorne, &card.textHinten};
    std::string* soundField[2] = {&card.soundVorne, &card.soundHinten};

    card.schnell = quick_->GetValue();
    card.latex = texts_[0]->isLatex();
    card.latexHinten = texts_[1]->isLatex();

    // A side shows a bitmap or a metafile, never both. Bitmaps are encoded on
    // workers while the metafiles, texts and sounds are written, and written last.
    for (auto* picture : pictures_)
        picture->prepareToSave();
    for (int s = 0; s < 2; ++s)
        if (pictures_[s]->saveMetafile(absolute(meta[s])))
            *metaField[s] = meta[s];
    // When the metafile is stored as a picture the card names just the picture, so the metafile
    // path set by the loop above is cleared; the two loops can't be swapped.
    for (int s = 0; s < 2; ++s)
        if (pictures_[s]->saveMetafileAsPicture(absolute(bild[s]))) {
            *bildField[s] = bild[s];
            metaField[s]->clear();
        }
    saveTexts(text, textField);
    for (int s = 0; s < 2; ++s)
        if (sounds_[s]->saveSound(absolute(sound[s])))
            *soundField[s] = sound[s];
    for (int s = 0; s < 2; ++s)
        if (pictures_[s]->savePicture(absolute(bild[s])))
            *bildField[s] = bild[s];
    // Last of the media, because the rendered page goes to the same path as the side's picture and
    // replaces it. If typesetting fails, savePicture's file and field remain.
    if (card.latex)
        renderLatex(0, bild[0], card.bildVorne);
    if (card.latexHinten)
        renderLatex(1, bild[1], card.bildHinten);

    card.ueberschrift = gui::storedFromShown(heading_->GetValue(), e.ueberschrift);
    // Column 0 goes to frage and column 1 to feld. All five rows are stored, empty ones included,
    // so entry r of one list belongs to entry r of the other.
    for (int r = 0; r < kTableRows; ++r) {
        card.feld.push_back(gui::storedFromShown(table_->GetCellValue(r, 1), lineOf(e.feld, r)));
        card.frage.push_back(gui::storedFromShown(table_->GetCellValue(r, 0), lineOf(e.frage, r)));
    }
    card.layoutVorne = frontLayout_;
    card.layoutHinten = backLayout_;
    card.kartePlugin = gui::storedFromShown(plugin_->GetValue(), e.kartePlugin);
    card.karteParam = gui::storedFromShown(param_->GetValue(), e.karteParam);
    return card;
}

// Remembers the card, so that saving can reuse its paths and uncut values, then empties the
// controls before loading the new content. A medium that can't be loaded is reported, and loading
// goes on with the next.
void karteneingabe_neu2::fillFromCard(const Karte& card) {
    editedCard_ = card;
    clearForNextCard();
    heading_->ChangeValue(gui::shownFromCp1252(card.ueberschrift));
    plugin_->ChangeValue(gui::shownFromCp1252(card.kartePlugin));
    param_->ChangeValue(gui::shownFromCp1252(card.karteParam));
    quick_->SetValue(card.schnell);
    texts_[0]->setLatex(card.latex);
    texts_[1]->setLatex(card.latexHinten);

    const std::string folder = gui::pathFromWx(folder_);
    // The file a stored path names; a refused path is reported and read not.
    auto fileOf = [&](const std::string& stored) {
        const MediaFilePath media = resolveMediaPath(folder, stored);
        if (media.refused())
            gui::prompter().error(wxString::FromUTF8(media.refusal));
        return media.path;
    };
    auto failed = [](const std::string& stored, const wxString& reason = wxString()) {
        gui::prompter().error("Fehler beim Laden von " + gui::shownFromCp1252(stored) +
                              (reason.empty() ? wxString() : "\n" + reason));
    };
    const std::string* bild[2] = {&card.bildVorne, &card.bildHinten};
    const std::string* meta[2] = {&card.metaVorne, &card.metaHinten};
    const std::string* text[2] = {&card.textVorne, &card.textHinten};
    const std::string* sound[2] = {&card.soundVorne, &card.soundHinten};
    for (int s = 0; s < 2; ++s) {
        if (bild[s]->empty())
            continue;
        const std::string path = fileOf(*bild[s]);
        wxImage image;
        if (path.empty())
            continue;
        wxString reason;
        std::string png;
        if (loadPicture(gui::pathToWx(path), image, &reason, &png))
            pictures_[s]->showPicture(image, std::move(png));
        else
            failed(*bild[s], reason);
    }
    for (int s = 0; s < 2; ++s) {
        if (meta[s]->empty())
            continue;
        const std::string path = fileOf(*meta[s]);
        if (path.empty())
            continue;
        const metafile::Metafile m = metafile::Metafile::fromFile(path);
        if (m.isValid())
            pictures_[s]->display()->setMetafile(m);
        else
            failed(*meta[s]);
    }
    for (int s = 0; s < 2; ++s) {
        if (text[s]->empty())
            continue;
        const std::string path = fileOf(*text[s]);
        // fileOf has already reported the refused path, so there is no second message; the mark
        // lets saveTexts keep the stored path if the side stays empty.
        if (path.empty()) {
            textUnread_[s] = true;
            continue;
        }
        wxString why;
        if (texts_[s]->loadFile(gui::pathToWx(path), &why)) {
            // Taken from the control, not the file: saveTexts compares it with the control's text,
            // so whatever the control does to the text on loading isn't taken for an edit.
            loadedText_[s] = texts_[s]->text();
        } else if (why.empty()) {
            failed(*text[s]);
            textUnread_[s] = true;
        } else {
            gui::prompter().error(why);
            textUnread_[s] = true;
        }
    }
    // Stops at the end of frage or of the table, whichever comes first. With three entries in
    // frage and two in feld, the third row keeps the empty second cell left by ClearGrid.
    for (std::size_t i = 0; i < card.frage.size() && i < kTableRows; ++i) {
        table_->SetCellValue(static_cast<int>(i), 0, gui::shownFromCp1252(card.frage[i]));
        if (i < card.feld.size())
            table_->SetCellValue(static_cast<int>(i), 1, gui::shownFromCp1252(card.feld[i]));
    }
    for (int s = 0; s < 2; ++s) {
        sounds_[s]->setSoundPath(sound[s]->empty() ? wxString() : gui::pathToWx(fileOf(*sound[s])));
        sounds_[s]->resetTemporary();
    }
    setCardName(gui::shownFromCp1252(card.name));
    frontLayout_ = card.layoutVorne;
    backLayout_ = card.layoutHinten;
    for (auto* p : pictures_)
        p->display()->Refresh();
}

// Drops the media, table and layouts together with what was remembered about file names and loaded
// texts: a left-over freeName_ would send the next card's media to the last card's files. Heading,
// plugin, parameter and the quick flag stay as they are; fillFromCard sets those itself.
void karteneingabe_neu2::clearForNextCard() {
    for (auto* p : pictures_) {
        p->display()->clearPicture();
        p->display()->Refresh();
    }
    table_->ClearGrid();
    for (auto* s : sounds_)
        s->setSoundPath(wxString());
    setCardName(wxString());
    for (auto* t : texts_)
        t->clear();
    for (int s = 0; s < 2; ++s) {
        loadedText_[s].clear();
        textUnread_[s] = false;
    }
    freeName_.clear();
    moved_.clear();
    frontLayout_ = SeitenLayout();
    backLayout_ = SeitenLayout();
    texts_[0]->textCtrl()->SetFocus();
}

// Saves the card's media through makeCard, then shows one side. The other side's LaTeX flag is off
// meanwhile, so that makeCard doesn't typeset a page that isn't being previewed; the flag is put
// back once the preview returns. Without a previewer the side's layout comes back unchanged.
SeitenLayout karteneingabe_neu2::preview(int side) {
    textloader* other = texts_[1 - side];
    const bool otherWasLatex = other->isLatex();
    if (otherWasLatex)
        other->setLatex(false);
    const Karte card = makeCard();
    SeitenLayout layout = side == 0 ? card.layoutVorne : card.layoutHinten;
    if (previewer_)
        layout = previewer_->show(this, card, side, folder_);
    if (otherWasLatex)
        other->setLatex(true);
    return layout;
}

void karteneingabe_neu2::previewFront() {
    frontLayout_ = preview(0);
}

void karteneingabe_neu2::previewBack() {
    backLayout_ = preview(1);
}

} // namespace vokabrix::editing
