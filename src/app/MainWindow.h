#pragma once

// The program's frame: owns the open card file, shows its cards in a grid with
// the selected card's two sides beside it and a bar of due counts below, and
// starts every command from its menu bar. The class is split over several
// files, one per group of commands (MainWindow*.cpp, *Commands.cpp).

#include "app/MainWindowIds.h"
#include "app/RecentFileList.h"
#include "app/RecoverySnapshot.h"
#include "learning/PluginPermissions.h"
#include "model/CardFileIdentity.h"
#include "model/CardFileLock.h"
#include "model/Kartei.h"
#include "model/RecoveryCopy.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class wxButton;
class wxGrid;
class wxPanel;
class wxScrolledWindow;
class wxUpdateUIEvent;

namespace vokabrix::statistics {
class StatistikQuerbalken;
class UebersichtPanel;
} // namespace vokabrix::statistics

namespace vokabrix::display {
class karteanschauen_neu;
} // namespace vokabrix::display

namespace vokabrix::app {

class CardGridTable;

// The modified mark. Only lern_hauptfenster::cardsChanged sets it (through the
// setter in MainWindowRecovery.cpp), so that no command marks a change without
// the recovery copy that goes with it.
class ChangeMark {
public:
    bool isSet() const { return set_; }
    void clear() { set_ = false; }

private:
    friend struct ChangeMarkSetter;
    bool set_ = false;
};

class lern_hauptfenster : public wxFrame {
public:
    // The size the window opens with when no size is remembered.
    static inline const wxSize kStartSize{600, 400};

    explicit lern_hauptfenster(wxWindow* parent = nullptr, wxWindowID id = ids::kMainWindow,
                               const wxString& title = "Vokabrix",
                               const wxPoint& pos = wxDefaultPosition,
                               const wxSize& size = wxSize(400, 300),
                               long style = wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX |
                                            wxMAXIMIZE_BOX | wxCLOSE_BOX | wxCAPTION);
    ~lern_hauptfenster() override;

    // --- state the commands share
    Kartei& kartei() { return kartei_; }
    const Kartei& kartei() const { return kartei_; }
    const wxString& currentPath() const { return currentPath_; }
    bool loaded() const { return loaded_; }
    bool modified() const { return modified_.isSet(); }
    // Forgets the unsaved changes: clears the mark and removes the recovery
    // copy; the cards in memory stay as they are.
    void forgetChanges();
    // Every command and learning step that changes the cards or their learning
    // state calls this, and nothing else sets the modified mark: it sets the
    // mark and has the recovery copy ("name.lrn.wiederherstellung") written on
    // a worker thread, at once or, when the last one is less than 2 s old,
    // when the 2 s are up. No copy is written while another program holds the
    // card file's lock.
    void cardsChanged();
    // Waits until the recovery copies handed to the worker are written (tests).
    void waitForRecoveryCopy() { recovery_.flush(); }
    // True when the open card file exists but could not be read: it is never
    // saved over.
    bool unreadableCardFile() const { return unreadable_; }
    std::int32_t nextCardNumber() const { return nextCardNumber_; }
    void setNextCardNumber(std::int32_t n) { nextCardNumber_ = n; }
    RecentFileList& recentFiles() { return recentFiles_; }
    // What the learner allowed the open card file's plug-ins; forgotten when
    // the card file is closed.
    PluginPermissions& pluginPermissions() { return pluginPermissions_; }

    // --- file commands (MainWindowFileCommands.cpp)
    // "Neu": asks for the path of a new card file and makes its folder.
    void newCardFile();
    // Opens a card file by path; a failed read still counts as open (empty).
    void openCardFile(const wxString& path);
    // Merges another card file under a prefix; true when it could be read.
    bool mergeCardFile(const wxString& path);
    // "Speichern": backup copy, then the card file. False when nothing was saved.
    // A card file that could not be read is not replaced: the user is asked for
    // another path. When the backup copy fails, the user decides whether to go on.
    bool saveCardFile();

    // --- card grid (MainWindowGrid.cpp)
    void refreshGrid();
    // The selected whole rows as one range (first, last); none when no row is
    // selected or the selected rows are not one contiguous block.
    std::optional<std::pair<int, int>> selectedRange() const;
    bool hasSelectedRows() const;
    // Shows the card of the grid's current row in the two card views.
    void showSelectedCard();

    // --- timer (MainWindowTimer.cpp): one tick refreshes the due bar.
    void refreshDueBar();

    // The enable rule of a menu command, as the menus and the shortcuts apply it.
    bool commandEnabled(int id) const;
    // Gives the keyboard focus to the card grid in the card file view, else to
    // the first welcome button or the overview. Done whenever the window becomes
    // active without a focused control of its own (after a dialog, after the
    // focused control was hidden): without one, no shortcut reaches the window.
    void focusHome();

    // --- exit (MainWindowExit.cpp): writes the settings, asks about unsaved
    // changes; false when the user chose to stay.
    bool confirmExit();

    // --- windows
    wxGrid* grid() const { return grid_; }
    wxPanel* mainPanel() const { return mainPanel_; }
    statistics::StatistikQuerbalken* dueBar() const { return dueBar_; }
    statistics::UebersichtPanel* overviewPanel() const { return overviewPanel_; }
    display::karteanschauen_neu* frontView() const { return frontView_; }
    display::karteanschauen_neu* backView() const { return backView_; }
    wxTimer& timer() { return timer_; }
    // The first start's buttons in the empty overview.
    wxButton* welcomeNewButton() const { return newButton_; }
    wxButton* welcomeOpenButton() const { return openButton_; }

private:
    // construction
    void createMenuBar();                    // MainWindowMenu.cpp
    void bindCommands();                     // MainWindowMenu.cpp
    void onUpdateUI(wxUpdateUIEvent& event); // MainWindowMenu.cpp
    void createLayout();                     // MainWindowLayout.cpp
    void createShortcuts();                  // MainWindowShortcuts.cpp
    void createWelcome();                    // MainWindowWelcome.cpp
    void onShortcut(wxCommandEvent& event);  // MainWindowShortcuts.cpp
    void createCardViews(wxScrolledWindow* front,
                         wxScrolledWindow* back); // MainWindowCardViews.cpp
    void showCardFileView();                      // MainWindowLayout.cpp
    // A window still at the start size grows so that the card views of the
    // first card shown in the run get their stored size, as far as the
    // screen allows; a size the user chose stays.
    void growToShowCard(const Karte& card); // MainWindowLayout.cpp
    void buildOverview();                   // MainWindowTimer.cpp
    void setCardFileTitle();

    // "Datei"
    void onNew(wxCommandEvent& event);
    void onOpen(wxCommandEvent& event);
    void onRecentFile(wxCommandEvent& event);
    void onMerge(wxCommandEvent& event);
    void onSave(wxCommandEvent& event);
    void onExit(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    bool askDiscardOpenCardFile();
    bool askSaveBeforeNew();
    // The recovery copy (MainWindowRecovery.cpp).
    void writeRecoveryCopy();
    // cardFileStays: after a save, when the next snapshots come from the same
    // cards; otherwise the memory kept for them is freed too.
    void discardRecoveryCopy(bool cardFileStays = false);
    // Offers the recovery copy of path, saying what is wrong with one that is
    // damaged or was made from another version of the card file (current: the
    // card file as it is now, with its hash); such a copy is kept aside. True
    // when it was loaded into the card file.
    bool offerRecoveryCopy(const wxString& path, const CardFileIdentity& current);
    // Locks path against a second program; when another one has it open, asks
    // whether to open it all the same. False to stop; ownsRecovery tells
    // whether this window may write and remove path's recovery copy.
    bool lockCardFile(const wxString& path, bool& ownsRecovery);
    // Whether the card file on disk is still the one opened or last saved;
    // when not, asks what to do: true with target set to where to save, false
    // to save nothing.
    bool chooseTargetIfChangedOnDisk(wxString& target);
    // Remembers the card file as it is on disk now (after opening and saving).
    void rememberDiskState();

    // "Bearbeiten" and "Karten" commands on the grid (GridCommands.cpp)
    void onCut(wxCommandEvent& event);
    void onCopy(wxCommandEvent& event);
    void onPaste(wxCommandEvent& event);
    void onEditDelete(wxCommandEvent& event);
    void onCardsDelete(wxCommandEvent& event);
    void onAddReversed(wxCommandEvent& event);

    // Commands whose windows live elsewhere (CardCommands.cpp, LearningCommands.cpp,
    // ZipCommands.cpp, LatexExportCommand.cpp)
    void onEnterCards(wxCommandEvent& event);
    void onEditCard(wxCommandEvent& event);
    void onNewCloze(wxCommandEvent& event);
    void onDictation(wxCommandEvent& event);
    void onBrowse(wxCommandEvent& event);
    void onLearnBoxes(wxCommandEvent& event);
    void onLearnTime(wxCommandEvent& event);
    void onZipOpen(wxCommandEvent& event);
    void onZipMerge(wxCommandEvent& event);
    void onZipSave(wxCommandEvent& event);
    void onLatexSave(wxCommandEvent& event);
    // Word lists (WordListCommands.cpp)
    void onImportWordList(wxCommandEvent& event);
    void onExportWordList(wxCommandEvent& event);
    void onCheckCardFile(wxCommandEvent& event); // CheckCommand.cpp

    // "Einstellungen" (SettingsCommands.cpp)
    void onOrder(wxCommandEvent& event);
    void onResetTimeMethod(wxCommandEvent& event);
    void onEntryOption(wxCommandEvent& event);

    // "Statistik" (StatisticsCommands.cpp)
    void onStatsTime(wxCommandEvent& event);
    void onStatsTimeBar(wxCommandEvent& event);
    void onStatsRecent(wxCommandEvent& event);

    // "?" (HelpCommands.cpp)
    void onHelp(wxCommandEvent& event);
    void onAbout(wxCommandEvent& event);

    Kartei kartei_;
    wxString currentPath_;
    bool loaded_ = false;
    ChangeMark modified_;
    bool unreadable_ = false;
    // The card file as it was on disk at the last open or save (with hash).
    CardFileIdentity diskIdentity_;
    CardFileLock lock_;
    // False while another program holds the card file's lock: its recovery
    // copy is that program's.
    bool ownsRecovery_ = true;
    // The cards came from a recovery copy and were not saved since.
    bool restored_ = false;
    std::int32_t nextCardNumber_ = 1;
    RecentFileList recentFiles_{9, true};
    PluginPermissions pluginPermissions_;
    wxTimer timer_;

    // Calls a function when it runs out (the recovery copy's delay).
    class CallbackTimer : public wxTimer {
    public:
        explicit CallbackTimer(std::function<void()> onTime) : onTime_(std::move(onTime)) {}
        void Notify() override { onTime_(); }

    private:
        std::function<void()> onTime_;
    };
    RecoverySnapshots snapshots_;
    RecoveryCopy recovery_;
    CallbackTimer recoveryTimer_{[this] { writeRecoveryCopy(); }};
    bool recoveryDue_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastRecovery_;

    wxPanel* mainPanel_ = nullptr;
    wxGrid* grid_ = nullptr;
    CardGridTable* gridTable_ = nullptr; // owned by the grid
    wxScrolledWindow* frontScroll_ = nullptr;
    wxScrolledWindow* backScroll_ = nullptr;
    // The two card views: front and back of the card in the grid's current row.
    display::karteanschauen_neu* frontView_ = nullptr;
    display::karteanschauen_neu* backView_ = nullptr;
    statistics::StatistikQuerbalken* dueBar_ = nullptr;
    statistics::UebersichtPanel* overviewPanel_ = nullptr;
    wxButton* newButton_ = nullptr;
    wxButton* openButton_ = nullptr;
    // The first card of the run has been shown: the window is not made
    // larger for the cards any more.
    bool sizedForCards_ = false;
};

} // namespace vokabrix::app
