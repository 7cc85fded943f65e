/*
 * Builds the main window's menu bar and connects its items to the handlers of the window.
 * createMenuBar fills the menus, installs the bar, sets the initial check marks and then calls
 * bindCommands, which ties ids to command handlers and to onUpdateUI. From then on onUpdateUI
 * derives marks and enabled states from the entry options, the open card file and commandEnabled,
 * so the menu items hold no state of their own that must be kept in step.
 */
#include "app/CardEntryOptions.h"
#include "app/MainWindow.h"
#include "gui/Paths.h"

#include <wx/filename.h>
#include <wx/menu.h>

namespace vokabrix::app {
namespace {

// A menu picture shipped with the program; a missing file leaves the item bare.
wxMenuItem* withPicture(wxMenuItem* item, const wxString& file) {
    // The name is resolved against the program's data files, not the working directory, which
    // changes with each card file opened.
    const wxString path = gui::dataFile(file);
    if (wxFileName::FileExists(path)) {
        wxBitmap bitmap(path, wxBITMAP_TYPE_PNG);
        // A file can exist and still not decode as PNG; the item then keeps its text only.
        if (bitmap.IsOk())
            item->SetBitmap(bitmap);
    }
    return item;
}

// Makes an item without inserting it: the menu passed here is only recorded as its parent, and the
// caller must still append the item. That leaves room to set a picture first.
wxMenuItem* plain(wxMenu* menu, int id, const wxString& label) {
    return new wxMenuItem(menu, id, label, wxEmptyString, wxITEM_NORMAL);
}

} // namespace

// Raw pointers are enough here because ownership moves upwards: a menu owns its appended items and
// submenus, the bar its menus, and the frame the bar once SetMenuBar has run.
void lern_hauptfenster::createMenuBar() {
    auto* bar = new wxMenuBar;

    auto* file = new wxMenu;
    file->Append(ids::kNew, "Neu");
    file->Append(ids::kOpen, "Laden");
    file->Append(ids::kZipOpen, "Zip laden");
    file->AppendSeparator();
    file->Append(ids::kMerge, "Dazuladen");
    file->Append(ids::kZipMerge, "Zip dazuladen");
    file->AppendSeparator();
    file->Append(ids::kSave, "Speichern");
    file->Append(ids::kSaveAs, "Speichern unter");
    file->Append(ids::kZipSave, "Als Zip speichern");
    file->Append(ids::kLatexSave, "Als Latex speichern");
    file->AppendSeparator();
    // Labels with characters outside ASCII are wide literals, so their conversion to wxString does
    // not depend on the locale's narrow encoding.
    file->Append(ids::kImportWordList, L"Wortliste importieren…");
    file->Append(ids::kExportWordList, L"Wortliste exportieren…");
    file->Append(ids::kCheckCardFile, L"Kartei prüfen…");
    file->AppendSeparator();
    file->Append(ids::kExit, "Ende");
    bar->Append(file, "Datei");

    auto* edit = new wxMenu;
    // The picture is set before the item is appended, as some ports of the toolkit ignore or
    // mishandle one that is set later. This is why these three items do not use the short
    // Append(id, label).
    edit->Append(withPicture(plain(edit, ids::kCut, "Ausschneiden"), "paste.png"));
    edit->Append(withPicture(plain(edit, ids::kCopy, "Kopieren"), "image0007.png"));
    edit->Append(withPicture(plain(edit, ids::kPaste, L"Einfügen"), "image0003.png"));
    edit->Append(ids::kEditDelete, L"Löschen");
    bar->Append(edit, "Bearbeiten");

    auto* cards = new wxMenu;
    cards->Append(ids::kEnterCards, "&Neue Karte(n) eingeben");
    cards->Append(ids::kNewCloze, L"Neuer Lückentext");
    cards->Append(ids::kDictation, "Diktat erstellen");
    cards->Append(ids::kCardsDelete, L"Löschen");
    cards->Append(ids::kEditCard, "Bearbeiten");
    cards->Append(ids::kAddReversed, L"Umgedrehte hinzufügen");
    bar->Append(cards, "Karten");

    auto* learn = new wxMenu;
    learn->Append(ids::kBrowse, L"Durchblättern");
    learn->Append(ids::kLearnBoxes, "Lernen nach Paketsystem");
    learn->Append(ids::kLearnTime, "Lernen nach der Zeitmethode");
    bar->Append(learn, "Lernen");

    auto* settings = new wxMenu;
    auto* order = new wxMenu;
    // Neighbouring radio items form one group, so nothing may be put between these two. The
    // toolkit starts with the first one marked, which agrees with what onUpdateUI shows while no
    // card file is loaded.
    order->AppendRadioItem(ids::kOrderFront, "Von vorne");
    order->AppendRadioItem(ids::kOrderRandom, L"Zufällig");
    // The submenu gets an id so that onUpdateUI can enable or disable it as a whole.
    settings->Append(ids::kOrderMenu, "Reihenfolge Zeitmethode", order);
    settings->Append(ids::kResetTimeMethod, L"Lernstand Zeitmethode zurücksetzen");
    auto* entry = new wxMenu;
    // A click makes the toolkit flip the mark by itself, but the next update event sets it again
    // from cardEntryOptions(); a change lasts only if it reaches those options.
    entry->AppendCheckItem(ids::kWithPicture, "Mit Bild");
    entry->AppendCheckItem(ids::kWithText, "Mit Text");
    entry->AppendCheckItem(ids::kWithTable, "Mit Tabelle");
    entry->AppendCheckItem(ids::kWithSound, "Mit Sound");
    settings->Append(ids::kEntryMenu, "Karte eingeben:", entry);
    bar->Append(settings, "Einstellungen");

    auto* stats = new wxMenu;
    stats->Append(ids::kStatsTime, "Zeitmethode");
    stats->Append(ids::kStatsTimeBar, "Zeitmethode Querbalken");
    stats->Append(ids::kStatsRecent, "Zuletzt gelernt");
    bar->Append(stats, "Statistik");

    auto* help = new wxMenu;
    help->Append(ids::kHelp, "Hilfe");
    help->AppendSeparator();
    help->Append(ids::kAbout, L"Über");
    bar->Append(help, "?");

    SetMenuBar(bar);
    const CardEntryOptions& options = cardEntryOptions();
    // Check looks the item up by id, so the entry submenu must already hang in the bar.
    bar->Check(ids::kWithPicture, options.mitBild);
    bar->Check(ids::kWithText, options.mitText);
    bar->Check(ids::kWithTable, options.mitTabelle);
    bar->Check(ids::kWithSound, options.mitSound);

    // The first id must be the one that onRecentFile subtracts and that starts the range bound in
    // bindCommands; otherwise a click would open the wrong entry.
    recentFiles_.attach(file, ids::kRecentFirst);
    bindCommands();
}

void lern_hauptfenster::bindCommands() {
    // Each row serves twice, for the menu event and for the update event, so a command added here
    // also falls under the enable rules. Several ids may share a handler, as the two order items
    // and the four entry options do.
    const std::pair<int, void (lern_hauptfenster::*)(wxCommandEvent&)> commands[] = {
        {ids::kNew, &lern_hauptfenster::onNew},
        {ids::kOpen, &lern_hauptfenster::onOpen},
        {ids::kZipOpen, &lern_hauptfenster::onZipOpen},
        {ids::kMerge, &lern_hauptfenster::onMerge},
        {ids::kZipMerge, &lern_hauptfenster::onZipMerge},
        {ids::kSave, &lern_hauptfenster::onSave},
        {ids::kZipSave, &lern_hauptfenster::onZipSave},
        {ids::kLatexSave, &lern_hauptfenster::onLatexSave},
        {ids::kImportWordList, &lern_hauptfenster::onImportWordList},
        {ids::kExportWordList, &lern_hauptfenster::onExportWordList},
        {ids::kCheckCardFile, &lern_hauptfenster::onCheckCardFile},
        {ids::kExit, &lern_hauptfenster::onExit},
        {ids::kCut, &lern_hauptfenster::onCut},
        {ids::kCopy, &lern_hauptfenster::onCopy},
        {ids::kPaste, &lern_hauptfenster::onPaste},
        {ids::kEditDelete, &lern_hauptfenster::onEditDelete},
        {ids::kEnterCards, &lern_hauptfenster::onEnterCards},
        {ids::kNewCloze, &lern_hauptfenster::onNewCloze},
        {ids::kDictation, &lern_hauptfenster::onDictation},
        {ids::kCardsDelete, &lern_hauptfenster::onCardsDelete},
        {ids::kEditCard, &lern_hauptfenster::onEditCard},
        {ids::kAddReversed, &lern_hauptfenster::onAddReversed},
        {ids::kBrowse, &lern_hauptfenster::onBrowse},
        {ids::kLearnBoxes, &lern_hauptfenster::onLearnBoxes},
        {ids::kLearnTime, &lern_hauptfenster::onLearnTime},
        {ids::kOrderFront, &lern_hauptfenster::onOrder},
        {ids::kOrderRandom, &lern_hauptfenster::onOrder},
        {ids::kResetTimeMethod, &lern_hauptfenster::onResetTimeMethod},
        {ids::kWithPicture, &lern_hauptfenster::onEntryOption},
        {ids::kWithText, &lern_hauptfenster::onEntryOption},
        {ids::kWithTable, &lern_hauptfenster::onEntryOption},
        {ids::kWithSound, &lern_hauptfenster::onEntryOption},
        {ids::kStatsTime, &lern_hauptfenster::onStatsTime},
        {ids::kStatsTimeBar, &lern_hauptfenster::onStatsTimeBar},
        {ids::kStatsRecent, &lern_hauptfenster::onStatsRecent},
        {ids::kHelp, &lern_hauptfenster::onHelp},
        {ids::kAbout, &lern_hauptfenster::onAbout},
    };
    // Bind copies the id and the method pointer, so the local table may go out of scope
    // afterwards.
    for (const auto& [id, handler] : commands)
        Bind(wxEVT_MENU, handler, this, id);
    // One handler covers the whole range, both ends included: 5050 is entry 0 and 5058 is entry 8.
    Bind(wxEVT_MENU, &lern_hauptfenster::onRecentFile, this, ids::kRecentFirst, ids::kRecentLast);
    // onExit only calls Close(), which raises this event too; "Ende" and the window's close button
    // therefore pass through the same question about unsaved changes.
    Bind(wxEVT_CLOSE_WINDOW, &lern_hauptfenster::onClose, this);

    // Enable and check rules, applied whenever the toolkit updates the menus.
    for (const auto& [id, handler] : commands)
        Bind(wxEVT_UPDATE_UI, &lern_hauptfenster::onUpdateUI, this, id);
    // The submenu heading runs no command and so has no row in the table, but its enabled state
    // still has to be updated.
    Bind(wxEVT_UPDATE_UI, &lern_hauptfenster::onUpdateUI, this, ids::kOrderMenu);
    Bind(wxEVT_UPDATE_UI, &lern_hauptfenster::onUpdateUI, this, ids::kSaveAs);
}

// Runs often and for one id at a time, so it should stay cheap and free of side effects. Items
// with a mark return early and have only the mark set; the others get only their enabled state.
void lern_hauptfenster::onUpdateUI(wxUpdateUIEvent& event) {
    const int id = event.GetId();
    const CardEntryOptions& options = cardEntryOptions();
    switch (id) {
    case ids::kWithPicture:
        event.Check(options.mitBild);
        return;
    case ids::kWithText:
        event.Check(options.mitText);
        return;
    case ids::kWithTable:
        event.Check(options.mitTabelle);
        return;
    case ids::kWithSound:
        event.Check(options.mitSound);
        return;
    // Comparing two truth values marks exactly one item. With a loaded file in random order,
    // kOrderRandom gives true == true and kOrderFront false == true. While loaded_ is false the
    // card file is not asked, and "Von vorne" is marked.
    case ids::kOrderFront:
    case ids::kOrderRandom:
        // The mark shows the open card file's order.
        event.Check((id == ids::kOrderRandom) == (loaded_ && kartei_.randomOrder()));
        return;
    default:
        break;
    }
    // Reached only through the default case, and also by the heading kOrderMenu, whose state
    // decides whether the two order items can be reached.
    event.Enable(commandEnabled(id));
}

} // namespace vokabrix::app
