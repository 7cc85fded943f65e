/*
 * Gives each test a main window that works in a fresh temporary folder and with sound devices in
 * memory. SetUp() prepares folder, settings path and global options but no window; window()
 * creates it on first use, so what a test writes beforehand is there when it starts. Commands go
 * through the window's own event handlers, and the menu's update rules are applied before an item
 * is read. TearDown() closes the window before it takes its surroundings away. The free functions
 * write card files without a window.
 */
#include "MainWindowFixture.h"

#include "app/CardEntryOptions.h"
#include "audio/MemoryWaveIn.h"
#include "audio/MemoryWaveOut.h"
#include "common/AtomicFile.h"
#include "gui/Encoding.h"
#include "model/Kartei.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/grid.h>
#include <wx/menu.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vokabrix::test {

bool writeCardFile(const fs::path& path, const std::vector<std::string>& names, bool randomOrder) {
    Kartei kartei;
    for (const auto& n : names)
        kartei.addCard(CardBuilder().name(n).heading("Kopf " + n));
    kartei.setRandomOrder(randomOrder);
    fs::create_directories(path.parent_path());
    return kartei.save(path.string(), SaveOptions{false});
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only the four media folders are created, so the paths in files must lie in one of them or
// directly in folder. After a failure, what was already written stays there.
fs::path writeCardFolder(const fs::path& folder, const std::string& fileName,
                         const std::vector<Karte>& cards,
                         const std::vector<std::pair<std::string, std::string>>& files) {
    Kartei kartei;
    for (const Karte& card : cards)
        kartei.addCard(card);
    for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
        fs::create_directories(folder / sub);
    const fs::path cardFile = folder / fileName;
    if (!kartei.save(cardFile.string(), SaveOptions{false}))
        return {};
    for (const auto& [name, bytes] : files)
        if (!writeFileAtomically((folder / name).string(), bytes, {false}))
            return {};
    return cardFile;
}

wxString wx(const fs::path& path) {
    return gui::pathToWx(path.string());
}

void MainWindowFixture::SetUp() {
    savedCwd_ = wxGetCwd();
    std::string pattern = (fs::temp_directory_path() / "vokabrix-app-XXXXXX").string();
    // mkdtemp() replaces the X's in the string itself, so root_ can be set only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    start_ = root_ / "start";
    fs::create_directories(start_);
    fs::create_directories(root_ / "config");
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    settings_ = root_ / "config" / "vokabrix" / "Vokabrix.ini";
    ASSERT_TRUE(wxSetWorkingDirectory(wx(start_)));
    // These options are global and would otherwise carry over from the test before.
    app::cardEntryOptions() = app::CardEntryOptions{};
    // The window's players and recorders use sound devices in memory: the
    // tests must not depend on a sound server being reachable.
    audio::setWaveOutFactory([] { return std::make_unique<audio::MemoryWaveOut>(); });
    audio::setWaveInFactory([] { return std::make_unique<audio::MemoryWaveIn>(); });
}

void MainWindowFixture::openCards(const std::vector<Karte>& cards) {
    Kartei kartei;
    for (const Karte& card : cards)
        kartei.addCard(card);
    const fs::path file = root_ / "k" / "k.lrn";
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(kartei.save(file.string(), SaveOptions{false}));
    window().openCardFile(wx(file));
}

// The order matters: the window goes first because it uses the sound devices and the folder, and
// the working directory is left before the folder around it is removed. The error code keeps a
// failed removal from throwing.
void MainWindowFixture::TearDown() {
    closeWindow();
    wxSetWorkingDirectory(savedCwd_);
    audio::setWaveOutFactory(nullptr);
    audio::setWaveInFactory(nullptr);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

app::lern_hauptfenster& MainWindowFixture::window() {
    if (!window_) {
        window_ = new app::lern_hauptfenster();
        window_->Show();
        processEvents();
    }
    return *window_;
}

// wxWidgets deletes a destroyed top-level window only when idle, so one idle pass is run here to
// have it gone on return. The next call of window() creates a new one.
void MainWindowFixture::closeWindow() {
    if (!window_)
        return;
    window_->Destroy();
    window_ = nullptr;
    wxTheApp->ProcessIdle();
}

// Handles the event at once and returns when the handlers are done, including any dialogs they
// show. It does not ask whether the item is enabled.
void MainWindowFixture::command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&window());
    // Check items report their new state, as the toolkit does on a click.
    if (wxMenuItem* item = window().GetMenuBar()->FindItem(id); item && item->IsCheckable()) {
        // A click on a radio item selects it and never clears it, while a check item changes over.
        // This has to happen before SetInt(), which passes on the new state.
        if (item->GetKind() == wxITEM_RADIO)
            item->Check(true);
        else
            item->Check(!item->IsChecked());
        event.SetInt(item->IsChecked() ? 1 : 0);
    }
    window().ProcessWindowEvent(event);
}

bool MainWindowFixture::enabled(int id) {
    // The rules normally run when the toolkit finds time for them; without this call the item
    // could still show the state before the last change.
    window().DoMenuUpdates();
    return window().GetMenuBar()->IsEnabled(id);
}

bool MainWindowFixture::checked(int id) {
    window().DoMenuUpdates();
    return window().GetMenuBar()->IsChecked(id);
}

// The texts as the table shows them, from top to bottom; cardNames() reads the card file instead.
std::vector<wxString> MainWindowFixture::gridColumn(int col) {
    std::vector<wxString> out;
    wxGrid* grid = window().grid();
    for (int r = 0; r < grid->GetNumberRows(); ++r)
        out.push_back(grid->GetCellValue(r, col));
    return out;
}

std::vector<std::string> MainWindowFixture::cardNames() {
    std::vector<std::string> out;
    for (const auto& card : window().kartei().cards())
        out.push_back(card.name);
    return out;
}

} // namespace vokabrix::test
