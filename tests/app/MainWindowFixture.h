#pragma once

// A real main window in a temporary start folder, with its own settings folder
// and a scripted prompter. Restores the working directory afterwards.

#include "app/MainWindow.h"
#include "support/CardBuilder.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vokabrix::test {

namespace fs = std::filesystem;

// Writes a card file with cards named as given; true on success.
bool writeCardFile(const fs::path& path, const std::vector<std::string>& names,
                   bool randomOrder = false);
std::string readFile(const fs::path& path);
// Another card file to merge: its four media folders in folder, the cards
// saved as fileName (UTF-8) and the files (path below folder, bytes) beside
// them. The card file's path, empty when something could not be written.
fs::path writeCardFolder(const fs::path& folder, const std::string& fileName,
                         const std::vector<Karte>& cards,
                         const std::vector<std::pair<std::string, std::string>>& files);
wxString wx(const fs::path& path);

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window, created on first use (so tests can prepare the settings first).
    app::lern_hauptfenster& window();
    void closeWindow();

    // Writes the cards as the card file k/k.lrn and opens it in the window.
    void openCards(const std::vector<Karte>& cards);
    // Sends a menu command through the window's handlers.
    void command(int id);
    // Applies the menu's update rules and reads one item.
    bool enabled(int id);
    bool checked(int id);
    std::vector<wxString> gridColumn(int col);
    std::vector<std::string> cardNames();

    fs::path root_;     // temporary folder of the test
    fs::path start_;    // the start folder (working directory at start-up)
    fs::path settings_; // Vokabrix.ini
    ScriptedPrompter prompter_;

private:
    wxString savedCwd_;
    app::lern_hauptfenster* window_ = nullptr;
};

} // namespace vokabrix::test
