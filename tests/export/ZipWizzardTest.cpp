// The zip wizard run modally as "Zip laden" runs it, driven through its buttons.

#include "ExportTestSupport.h"

#include "export/ZipWizzard.h"
#include "gui/Paths.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <clocale>
#include <functional>
#include <memory>

namespace vokabrix::test {
namespace {

namespace fs = std::filesystem;
using exporting::ZipWizzard;
namespace ids = exporting::ids;

const wxString kMissingFile = L"Die gewählte Datei existiert nicht!";
const wxString kMissingFolder = L"Der Ordner existiert nicht!";
const wxString kNotEmpty =
    L"Der Ordner ist nicht leer, bitte einen anderen wählen oder neu erstellen!";

// Sends the button event directly to the button's handler, so the page change or the message has
// already happened when click returns and the caller can test the result on its next line. The
// assertion leaves only click itself; after a missing button the calling steps still go on, with
// the failure recorded.
void click(wxWindow* window, int id) {
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    // wxWizard shares one handler between its Back and Next buttons and tells them apart by the
    // event object, so the id alone is not enough.
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Gives each test its own folder holding karte.zip, a file the wizard accepts, and leer, a folder
// it accepts as a target. Tests add the bad paths they need themselves.
class ZipWizzardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is written
        // below an empty path.
        ASSERT_FALSE(dir_.path().empty());
        writeBytes(dir_ / "karte.zip", "PK");
        fs::create_directories(dir_ / "leer/unterordner");
    }

    // Runs the wizard modally; steps run inside its modal loop. A wizard still
    // shown afterwards is cancelled.
    bool run(ZipWizzard& wizard, const std::function<void(ZipWizzard&)>& steps) {
        // Queued before the wizard opens, so it can only run once the modal loop handles pending
        // events. Capturing by reference works because wizard.run() blocks until that loop has
        // ended, which keeps steps and wizard alive.
        wxTheApp->CallAfter([&] {
            steps(wizard);
            // An ASSERT inside steps returns from steps only and control comes back here, so a
            // failed test also closes its wizard instead of waiting in the modal loop forever.
            // After a click on finish the wizard is no longer modal and there is nothing to
            // cancel.
            if (wizard.IsModal())
                click(&wizard, wxID_CANCEL);
        });
        // True when the last page was finished, false when the wizard was cancelled.
        return wizard.run();
    }

    wxString path(const char* name) { return wxString::FromUTF8((dir_ / name).string()); }

    TempFolder dir_;
    // While this object lives it answers in place of the real dialogs, so a refused page adds an
    // entry to calls instead of opening a box that nobody would close.
    ScriptedPrompter prompter_;
};

// The straight way through: intro, file, folder and closing page take four forward clicks, the
// last of which ends the modal loop. The results are read only after run has returned.
TEST_F(ZipWizzardTest, TypedPathsThatPassTheChecksAreTheResults) {
    ZipWizzard wizard(nullptr);
    const bool finished = run(wizard, [&](ZipWizzard& w) {
        click(&w, wxID_FORWARD);
        ASSERT_EQ(w.GetCurrentPage(), w.filePage());
        w.filePage()->field()->SetValue(path("karte.zip"));
        click(&w, wxID_FORWARD);
        ASSERT_EQ(w.GetCurrentPage(), w.folderPage());
        // A folder with sub-folders only counts as empty.
        w.folderPage()->field()->SetValue(path("leer"));
        click(&w, wxID_FORWARD);
        ASSERT_EQ(w.GetCurrentPage(), w.closingPage());
        click(&w, wxID_FORWARD); // finish
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(wizard.zipFile(), path("karte.zip"));
    EXPECT_EQ(wizard.targetFolder(), path("leer"));
    EXPECT_TRUE(prompter_.calls.empty());
}

TEST_F(ZipWizzardTest, LeavingAPageWithABadPathIsRefused) {
    // The file has no bytes, so it is the entry in the folder that counts and not its size.
    writeBytes(dir_ / "voll/.versteckt", "");
    ZipWizzard wizard(nullptr);
    // Pages are collected and compared after the run, so one wrong page does not cut the remaining
    // steps short. Only refused clicks are recorded; the two forward clicks that succeed, from the
    // intro and with karte.zip, are not.
    std::vector<wxWizardPage*> pages;
    run(wizard, [&](ZipWizzard& w) {
        click(&w, wxID_FORWARD);
        click(&w, wxID_BACKWARD); // empty field: not even back
        pages.push_back(w.GetCurrentPage());
        w.filePage()->field()->SetValue(path("fehlt.zip"));
        click(&w, wxID_FORWARD);
        pages.push_back(w.GetCurrentPage());
        w.filePage()->field()->SetValue(path("leer")); // a folder is no file
        click(&w, wxID_FORWARD);
        pages.push_back(w.GetCurrentPage());
        w.filePage()->field()->SetValue(path("karte.zip"));
        click(&w, wxID_FORWARD);
        w.folderPage()->field()->SetValue(path("fehlt"));
        click(&w, wxID_FORWARD);
        pages.push_back(w.GetCurrentPage());
        w.folderPage()->field()->SetValue(path("voll")); // a hidden file counts
        click(&w, wxID_BACKWARD);
        pages.push_back(w.GetCurrentPage());
        // The reverse of the folder given as a zip file: an existing file is no folder and gets
        // the same message as a missing one.
        w.folderPage()->field()->SetValue(path("karte.zip"));
        click(&w, wxID_FORWARD);
        pages.push_back(w.GetCurrentPage());
    });
    EXPECT_EQ(pages, (std::vector<wxWizardPage*>{wizard.filePage(), wizard.filePage(),
                                                 wizard.filePage(), wizard.folderPage(),
                                                 wizard.folderPage(), wizard.folderPage()}));
    // One message for each refused click, in the same order as the pages above. The two refused
    // backward clicks are the first and the fifth.
    EXPECT_EQ(prompter_.texts_of("message"),
              (std::vector<wxString>{kMissingFile, kMissingFile, kMissingFile, kMissingFolder,
                                     kNotEmpty, kMissingFolder}));
    for (const auto& call : prompter_.calls)
        EXPECT_EQ(call.caption, "Message");
    // The file page had accepted karte.zip, but run cancelled the wizard on the folder page, and
    // an accepted page alone does not set a result.
    EXPECT_TRUE(wizard.zipFile().empty()) << "cancelled";
}

TEST_F(ZipWizzardTest, CancelOnTheLastPageLeavesBothResultsEmpty) {
    ZipWizzard wizard(nullptr);
    const bool finished = run(wizard, [&](ZipWizzard& w) {
        click(&w, wxID_FORWARD);
        w.filePage()->field()->SetValue(path("karte.zip"));
        click(&w, wxID_FORWARD);
        w.folderPage()->field()->SetValue(path("leer"));
        click(&w, wxID_FORWARD);
        // The steps stop here with both paths accepted, so the cancel comes from run. It shows
        // that the results depend on the finish click and not on reaching the last page.
        ASSERT_EQ(w.GetCurrentPage(), w.closingPage());
    });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(wizard.zipFile().empty());
    EXPECT_TRUE(wizard.targetFolder().empty());
}

// The scripted paths must be in place before the clicks. The wizard stays on its intro page
// throughout, since the events go straight to the buttons of the other two pages. Run ends with a
// cancel, which is why the fields are checked here and not the wizard's results.
TEST_F(ZipWizzardTest, ButtonsFillTheFieldsFromTheSelectors) {
    prompter_.files = {path("karte.zip")};
    prompter_.dirs = {path("leer")};
    ZipWizzard wizard(nullptr);
    run(wizard, [&](ZipWizzard& w) {
        click(w.filePage(), ids::kChooseZipFile);
        click(w.folderPage(), ids::kChooseTargetFolder);
    });
    EXPECT_EQ(wizard.filePage()->field()->GetValue(), path("karte.zip"));
    EXPECT_EQ(wizard.folderPage()->field()->GetValue(), path("leer"));
    EXPECT_EQ(prompter_.texts_of("file"), std::vector<wxString>{L"Gezippte Lernkartei wählen:"});
    EXPECT_EQ(prompter_.texts_of("dir"), std::vector<wxString>{L"Verzeichnis für die Kartei:"});
}

// The wizard is never run here, so the pages, their texts and their order must be complete once
// the constructor returns.
TEST_F(ZipWizzardTest, PagesShowTheirTextsAndControls) {
    ZipWizzard wizard(nullptr);
    EXPECT_EQ(wizard.GetId(), 10057);
    EXPECT_EQ(wizard.GetTitle(), "ZipWizzard");
    EXPECT_TRUE(wizard.HasExtraStyle(wxWIZARD_EX_HELPBUTTON));
    auto label = [](wxWindow* page) {
        auto* text = dynamic_cast<wxStaticText*>(page->FindWindow(ids::kWizardText));
        return text ? text->GetLabel() : wxString("<none>");
    };
    EXPECT_TRUE(
        label(wizard.introPage())
            .StartsWith(L"Dieser Assistent ermöglicht es Dir, eine komprimierte \nLernkartei"));
    EXPECT_TRUE(label(wizard.introPage())
                    .EndsWith(L"\n\nIn diesem Fall sollte man jetzt \"Abbruch\" drücken!"));
    EXPECT_EQ(label(wizard.filePage()), L"Wähle nun die Zipdatei aus, die geladen werden soll:");
    EXPECT_EQ(label(wizard.folderPage()),
              L"Wähle nun einen Ordner aus, in dem\n die Kartei angelegt werden soll!\nBei Bedarf "
              L"kann auch ein neuer Ordner\nerstellt werden.");
    EXPECT_TRUE(label(wizard.closingPage())
                    .StartsWith(L"Prima! Ab jetzt solltest Du die Kartei aus dem \n"));
    EXPECT_EQ(wizard.filePage()->FindWindow(ids::kZipFileField), wizard.filePage()->field());
    EXPECT_EQ(wizard.folderPage()->FindWindow(ids::kTargetFolderField),
              wizard.folderPage()->field());
    EXPECT_EQ(wizard.filePage()->FindWindow(ids::kChooseZipFile)->GetLabel(), L"Datei auswählen");
    EXPECT_EQ(wizard.folderPage()->FindWindow(ids::kChooseTargetFolder)->GetLabel(),
              L"Ordner auswählen.");
    // The link from the file page to the folder page is covered by the tests that walk through the
    // wizard.
    EXPECT_EQ(wizard.introPage()->GetNext(), wizard.filePage());
    EXPECT_EQ(wizard.folderPage()->GetNext(), wizard.closingPage());

    // Our own picture ships with the data files.
    wxImage picture;
    // Loading with an explicit PNG type needs wxWidgets' PNG handler to be registered already.
    ASSERT_TRUE(picture.LoadFile(gui::dataFile("wizard.png"), wxBITMAP_TYPE_PNG));
    EXPECT_GT(picture.GetHeight(), picture.GetWidth());
}

TEST_F(ZipWizzardTest, LabelsStayWhenTheProgramRunsInThePlainCLocale) {
    // Started with LANG=C, texts converted from narrow strings by the locale
    // would come out empty.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    // The old name was copied into a string because a further setlocale call may overwrite the
    // buffer it returned.
    std::setlocale(LC_CTYPE, "C");
    auto wizard = std::make_unique<ZipWizzard>(nullptr);
    // Restored before the checks, so only the building of the wizard runs under "C" and later
    // tests in the same process keep their locale.
    std::setlocale(LC_CTYPE, before.c_str());
    EXPECT_EQ(wizard->filePage()->FindWindow(ids::kChooseZipFile)->GetLabel(), L"Datei auswählen");
    EXPECT_EQ(wizard->folderPage()->FindWindow(ids::kChooseTargetFolder)->GetLabel(),
              L"Ordner auswählen.");
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (wxWizardPage* page : {static_cast<wxWizardPage*>(wizard->introPage()),
                               static_cast<wxWizardPage*>(wizard->filePage()),
                               static_cast<wxWizardPage*>(wizard->folderPage()),
                               static_cast<wxWizardPage*>(wizard->closingPage())}) {
        for (wxWindow* child : page->GetChildren()) {
            if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxButton*>(child)) {
                EXPECT_FALSE(child->GetLabel().empty()) << child->GetId();
            }
        }
    }
}

} // namespace
} // namespace vokabrix::test
