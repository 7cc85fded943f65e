#include "display/karteanschauen_neu.h"

#include "common/AtomicFile.h"
#include "display/CardText.h"
#include "display/CardViewIds.h"
#include "display/MissingMedia.h"
#include "display/PicturesAhead.h"
#include "display/TextScroll.h"
#include "editing/PictureFiles.h"
#include "editing/imagezoomer.h"
#include "editing/metafile/Metafile.h"
#include "gui/Encoding.h"
#include "gui/Prompter.h"
#include "model/MediaPaths.h"

#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>

namespace vokabrix::display {
namespace {

using namespace cardview_ids;

const wxColour kGapColour(0, 255, 255);

// The least size of the picture, text and table inside their splitter panes.
// A scrolled control smaller than its scroll bar (or the zoom slider smaller
// than its knob) makes the toolkit fail an assertion at every layout. The
// panes keep the size the stored sash positions give them and show the part
// of their control that fits.
const wxSize kLeastScrolledSize(60, 60);

// Lays child out over its pane inside a border, never smaller than
// kLeastScrolledSize (a sizer would shrink it below its least size).
void fillPaneAtLeast(wxWindow* pane, wxWindow* child, int border) {
    pane->Bind(wxEVT_SIZE, [pane, child, border](wxSizeEvent&) {
        const wxSize inside = pane->GetClientSize() - wxSize(2 * border, 2 * border);
        child->SetSize(border, border, std::max(inside.x, kLeastScrolledSize.x),
                       std::max(inside.y, kLeastScrolledSize.y));
    });
}

// The file a card's media path names, in path. False when there is none to
// read (missing, or refused because it leads out of the card file folder):
// that is reported once, and path is what the placeholder shows.
bool findMedia(const wxString& folder, const std::string& stored, wxString& path) {
    const MediaFilePath media = resolveMediaPath(gui::pathFromWx(folder), stored);
    if (media.refused()) {
        path = gui::pathToWx(media.relative);
        reportMissing(path, wxString::FromUTF8(media.refusal));
        return false;
    }
    path = gui::pathToWx(media.path);
    if (!wxFileName::Exists(path)) {
        reportMissing(path);
        return false;
    }
    return true;
}

} // namespace

karteanschauen_neu::karteanschauen_neu(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size, long style) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxPanel::Create(parent, id, pos, size, style);
    createControls();
}

karteanschauen_neu::~karteanschauen_neu() = default;

void karteanschauen_neu::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxFont textFont(wxFontInfo(14).Family(wxFONTFAMILY_ROMAN));

    heading_ = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    heading_->SetFont(wxFontInfo(14).Family(wxFONTFAMILY_ROMAN).Italic());
    sizer->Add(heading_, wxSizerFlags(0).CenterHorizontal().Border(wxALL, 5));

    outerSplitter_ = new wxSplitterWindow(this, kOuterSplitter, wxDefaultPosition, wxSize(100, 100),
                                          wxSP_3DSASH | wxNO_BORDER);
    innerSplitter_ = new wxSplitterWindow(outerSplitter_, kInnerSplitter, wxDefaultPosition,
                                          wxSize(100, 100), wxSP_3DSASH | wxNO_BORDER);
    picturePane_ = new wxPanel(innerSplitter_, wxID_ANY);
    pictureView_ = new editing::imagezoomer(picturePane_, kPictureView, wxDefaultPosition,
                                            wxSize(100, 80), wxNO_BORDER | wxTAB_TRAVERSAL);
    textPane_ = new wxPanel(innerSplitter_, wxID_ANY);
    textView_ =
        new wxTextCtrl(textPane_, kTextView, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                       wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxNO_BORDER);
    textView_->SetFont(textFont);
    fillPaneAtLeast(textPane_, textView_, 0);
    fillPaneAtLeast(picturePane_, pictureView_, 0);
    innerSplitter_->SplitHorizontally(picturePane_, textPane_, 200);

    tablePanel_ = new wxPanel(outerSplitter_, kTablePanel, wxDefaultPosition, wxSize(100, 80),
                              wxNO_BORDER | wxTAB_TRAVERSAL);
    table_ = new wxGrid(tablePanel_, kTable, wxDefaultPosition, wxSize(200, 150), wxNO_BORDER);
    table_->SetDefaultColSize(100);
    table_->SetDefaultRowSize(25);
    table_->SetColLabelSize(0);
    table_->SetRowLabelSize(0);
    table_->CreateGrid(5, 2, wxGrid::wxGridSelectCells);
    table_->EnableEditing(false); // nothing typed into the table would be kept
    fillPaneAtLeast(tablePanel_, table_, 5);
    outerSplitter_->SplitHorizontally(innerSplitter_, tablePanel_, 50);
    // A window made with a size takes it as its least size, and a splitter
    // moves its sash to keep a pane at its least size: the panes take the
    // size the stored sash positions give them.
    for (wxWindow* pane :
         {static_cast<wxWindow*>(innerSplitter_), static_cast<wxWindow*>(tablePanel_)})
        pane->SetMinSize(wxDefaultSize);
    sizer->Add(outerSplitter_, wxSizerFlags(1).Expand().Border(wxALL, 5));

    answerField_ = new wxTextCtrl(this, kAnswerField, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxTE_MULTILINE | wxTE_RICH2);
    answerField_->SetFont(textFont);
    sizer->Add(answerField_, wxSizerFlags(0).Expand().Border(wxALL, 5));

    soundPlayer_ = cardSound().createPlayer(this, kSoundPlayer, wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    sizer->Add(soundPlayer_->window(), wxSizerFlags(0).Expand().Border(wxALL, 5));
    missingSound_ = new wxStaticText(this, wxID_ANY, wxEmptyString);
    missingSound_->SetBackgroundColour(wxColour(200, 200, 200));
    missingSound_->SetForegroundColour(wxColour(60, 60, 60));
    missingSound_->Hide();
    sizer->Add(missingSound_, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 5));

    SetSizer(sizer);
    textView_->Bind(wxEVT_UPDATE_UI, &karteanschauen_neu::onTextUpdateUI, this);
}

void karteanschauen_neu::showCard(const Karte& card, int side, const wxString& folder) {
    const bool back = side == 1;
    const std::string& picture = back ? card.bildHinten : card.bildVorne;
    const std::string& meta = back ? card.metaHinten : card.metaVorne;
    const std::string& text = back ? card.textHinten : card.textVorne;
    const std::string& sound = back ? card.soundHinten : card.soundVorne;
    const bool latex = back ? card.latexHinten : card.latex;

    // Back to picture over text over table; a still split splitter stays as it is.
    if (!outerSplitter_->IsSplit())
        outerSplitter_->SplitHorizontally(innerSplitter_, tablePanel_, 0);
    if (!innerSplitter_->IsSplit())
        innerSplitter_->SplitHorizontally(picturePane_, textPane_, 0);

    if (!card.ueberschrift.empty()) {
        heading_->SetLabel(gui::shownFromCp1252(card.ueberschrift));
        heading_->Show();
        // A new window measures its label before its font takes effect; measure
        // again once it has been drawn, within the layout's rectangle.
        CallAfter([this] {
            heading_->InvalidateBestSize();
            GetSizer()->Layout();
        });
    } else {
        heading_->Hide();
    }
    Layout();

    answerField_->Show(card.PruefeEingabe);
    soundPlayer_->window()->Show(!sound.empty());

    bool hasPicture = false;
    showPicture(picture, meta, folder, hasPicture);
    bool hasText = false;
    showText(card, side, text, folder, hasText);

    const bool hideText = latex || !hasText;
    if (!hasPicture && hideText)
        outerSplitter_->Unsplit(innerSplitter_);
    else if (!hasPicture)
        innerSplitter_->Unsplit(picturePane_);
    else if (hideText)
        innerSplitter_->Unsplit(textPane_);

    fillTable(card, side);
    // The back's picture is decoded while the learner looks at the front.
    if (!back && !card.bildHinten.empty()) {
        const MediaFilePath media = resolveMediaPath(gui::pathFromWx(folder), card.bildHinten);
        if (!media.refused())
            picturesAhead().decodeAhead(gui::pathToWx(media.path));
    }

    GetSizer()->Layout();
    Fit();
    SetMinSize(wxSize(10, 10));
    Layout();

    applyLayout(back ? card.layoutHinten : card.layoutVorne);
    playSound(sound, folder);
}

void karteanschauen_neu::showPicture(const std::string& picture, const std::string& meta,
                                     const wxString& folder, bool& hasPicture) {
    if (!picture.empty()) {
        wxString path;
        wxImage image;
        if (!findMedia(folder, picture, path)) {
            pictureView_->showBitmap(missingPlaceholder(path));
        } else {
            wxString readError;
            if (!picturesAhead().load(path, image, &readError))
                gui::prompter().error(readError.empty() ? editing::pictureLoadError(path)
                                                        : readError);
            pictureView_->showBitmap(image.IsOk() ? wxBitmap(image) : wxBitmap());
        }
    }
    if (!meta.empty()) {
        wxString path;
        if (!findMedia(folder, meta, path)) {
            pictureView_->showBitmap(missingPlaceholder(path));
        } else {
            std::string readError;
            const auto drawing = metafile::Metafile::fromFile(gui::pathFromWx(path), &readError);
            if (!readError.empty())
                gui::prompter().error(wxString::FromUTF8(readError));
            else if (!drawing.isValid())
                gui::prompter().error("Fehlerhafte Metadatei!");
            pictureView_->showMetafile(drawing);
        }
    }
    hasPicture = !picture.empty() || !meta.empty();
    if (!hasPicture) {
        pictureView_->display()->clearPicture();
        pictureView_->display()->Refresh();
    }
}

void karteanschauen_neu::showText(const Karte& card, int side, const std::string& text,
                                  const wxString& folder, bool& hasText) {
    scrollStep_ = ScrollStep::Scroll;
    scrollTries_ = 0;
    if (text.empty()) {
        textView_->Clear();
        scrollTarget_ = 0;
        hasText = false;
        return;
    }
    hasText = true;
    wxString path;
    if (!findMedia(folder, text, path)) {
        textView_->SetValue(missingText(path));
        textView_->SetStyle(0, textView_->GetLastPosition(),
                            wxTextAttr(wxColour(60, 60, 60), wxColour(200, 200, 200)));
        scrollTarget_ = 0;
        return;
    }
    ShownText loaded;
    wxString error;
    // Cards of one cloze text share their text file: setting the same value
    // again would keep the previous card's marks, so the text goes first.
    if (readCardText(path, loaded, error)) {
        textView_->Clear();
        textView_->SetValue(loaded.text);
    } else {
        gui::prompter().error(error);
        loaded.length = textView_->GetLastPosition();
    }

    // Front: the gap is cyan on cyan (invisible); back: black on cyan. Gaps
    // count in the file's own text: the "…" of a cut text is none of it.
    const wxTextAttr gap(side == 0 ? kGapColour : *wxBLACK, kGapColour);
    const wxTextAttr hidden(*wxWHITE, *wxWHITE);
    const long length = loaded.length;
    for (const Luecke& l : card.luecken) {
        // Gaps that lie outside the text are left out; others end at its end.
        if (l.start >= length || l.end <= l.start || l.end <= 0)
            continue;
        const long start = std::max<long>(l.start, 0), end = std::min<long>(l.end, length);
        textView_->SetStyle(start, end, gap);
        if (l.verdecken && end + 1 < length)
            textView_->SetStyle(end + 1, length, hidden);
    }
    scrollTarget_ =
        card.luecken.empty() ? 0 : static_cast<int>(clozeScrollTarget(card.luecken.front().start));
}

void karteanschauen_neu::fillTable(const Karte& card, int side) {
    const int rows = table_->GetNumberRows(), cols = table_->GetNumberCols();
    if (rows < 5)
        table_->AppendRows(5 - rows);
    else if (rows > 5)
        table_->DeleteRows(0, rows - 5);
    if (cols < 2)
        table_->AppendCols(2 - cols);
    else if (cols > 2)
        table_->DeleteCols(0, cols - 2);
    table_->ClearGrid();

    int r = 0;
    bool anyContent = false;
    for (std::size_t i = 0; i < card.frage.size(); ++i) {
        const std::string& prompt = card.frage[i];
        const std::string_view answer = i < card.feld.size() ? card.feld[i] : std::string_view();
        if (!prompt.empty() || !answer.empty()) {
            anyContent = true;
            // What would fall below the fifth row is not shown.
            if (r < table_->GetNumberRows()) {
                table_->SetCellValue(r, 0, gui::shownFromCp1252(prompt));
                if (side == 1)
                    table_->SetCellValue(r, 1, gui::shownFromCp1252(answer));
            }
            ++r;
        } else if (r < table_->GetNumberRows()) {
            table_->DeleteRows(r, 1);
        }
    }
    table_->AutoSizeColumns();
    table_->AutoSizeRows();
    if (!anyContent)
        outerSplitter_->Unsplit(tablePanel_);
}

void karteanschauen_neu::playSound(const std::string& sound, const wxString& folder) {
    soundPlayer_->window()->Enable();
    soundPlayer_->window()->UnsetToolTip();
    missingSound_->Hide();
    if (sound.empty())
        return;
    wxString path;
    if (!findMedia(folder, sound, path)) {
        // Nothing to play: the player stays disabled, the path shows below it.
        soundPlayer_->stopPlayback();
        soundPlayer_->window()->Disable();
        soundPlayer_->window()->SetToolTip(missingText(path));
        missingSound_->SetLabel(missingText(path));
        missingSound_->Show();
        Layout();
        return;
    }
    wxString extension;
    wxFileName::SplitPath(path, nullptr, nullptr, &extension);
    if (extension == "mp3" || extension == "MP3") {
        soundPlayer_->stopPlayback();
        if (wxFileName::FileExists(path)) {
            soundPlayer_->setFile(path);
            soundPlayer_->play();
        }
    } else {
        cardSound().playOther(path);
    }
}

SeitenLayout karteanschauen_neu::currentLayout() const {
    SeitenLayout layout;
    const wxSize size = GetSize();
    layout.weite = size.x;
    layout.hoehe = size.y;
    const editing::wxImageDisplay* display = pictureView_->display();
    layout.zoom = display->zoom;
    layout.originX = display->offsetX;
    layout.originY = display->offsetY;
    layout.innensplit = innerSplitter_->GetSashPosition();
    layout.aussensplit = outerSplitter_->GetSashPosition();
    return layout;
}

void karteanschauen_neu::applyLayout(const SeitenLayout& layout) {
    GetSizer()->SetDimension(wxPoint(0, 0),
                             wxSize(windowExtent(layout.weite), windowExtent(layout.hoehe)));
    editing::wxImageDisplay* display = pictureView_->display();
    display->zoom = layout.zoom;
    display->offsetX = layout.originX;
    display->offsetY = layout.originY;
    display->Refresh();
    innerSplitter_->SetSashPosition(layout.innensplit, true);
    outerSplitter_->SetSashPosition(layout.aussensplit, true);
}

void karteanschauen_neu::onTextUpdateUI(wxUpdateUIEvent& event) {
    event.Skip();
    // Scrolled once per shown text, so that the learner can still scroll it.
    if (scrollTarget_ <= 0 || scrollStep_ == ScrollStep::Done || !textView_->IsShownOnScreen())
        return;
    long column = 0, line = 0;
    if (!textView_->PositionToXY(scrollTarget_, &column, &line)) {
        scrollStep_ = ScrollStep::Done;
        return;
    }
    // Ten lines of context above the gap, or from the first line.
    const long top = textView_->XYToPosition(0, std::max(line - 10, 0L));
    if (top < 0) {
        scrollStep_ = ScrollStep::Done;
        return;
    }
    // A new text is laid out at idle time; the scroll is checked once more
    // after it, and repeated a few times while the layout still changes.
    if (scrollStep_ == ScrollStep::Scroll) {
        if (scrollLineToTop(textView_, top))
            scrollStep_ = ScrollStep::Check;
    } else if (std::abs(textView_->PositionToCoords(top).y) > 2 && ++scrollTries_ < 3) {
        scrollStep_ = ScrollStep::Scroll;
    } else {
        scrollStep_ = ScrollStep::Done;
    }
}

} // namespace vokabrix::display
