// Every page of the dictation and the zip wizard as the screen shows it: no
// control outside its page or over another one, no text cut, and the wizard
// fits on a 1024 x 768 screen.

#include "MainWindowFixture.h"

#include "dictation/DiktatWizard.h"
#include "export/ZipWizzard.h"
#include "support/LayoutChecks.h"

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include <fstream>
#include <functional>

namespace vokabrix::test {
namespace {

class WizardLayoutTest : public MainWindowFixture {
protected:
    // Runs the wizard; checks each page and then calls leave(page number),
    // which moves on. The wizard is cancelled on its last page.
    void checkPages(wxWizard& wizard, wxWizardPage* first, int pages,
                    const std::function<void(int)>& leave) {
        int checked = 0;
        wxTheApp->CallAfter([&] {
            for (int page = 0; page < pages; ++page) {
                SCOPED_TRACE(::testing::Message() << "page " << page + 1);
                wxWizardPage* shown = wizard.GetCurrentPage();
                if (!waitFor([&] { return shown && shown->IsShownOnScreen(); })) {
                    ADD_FAILURE() << "the page is not shown";
                    break;
                }
                processEvents();
                for (const std::string& fault : layoutFaults(wizard))
                    ADD_FAILURE() << fault;
                ++checked;
                if (page + 1 == pages)
                    break;
                leave(page);
                if (wizard.GetCurrentPage() == shown) {
                    ADD_FAILURE() << "the wizard stayed on the page";
                    break;
                }
            }
            wizard.EndModal(wxID_CANCEL);
        });
        wizard.RunWizard(first);
        EXPECT_EQ(checked, pages);
        EXPECT_LE(wizard.GetSize().x, 1024);
        EXPECT_LE(wizard.GetSize().y, 768);
    }
    static void forward(wxWizard& wizard) {
        wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
        wxWindow* button = wizard.FindWindow(wxID_FORWARD);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
};

TEST_F(WizardLayoutTest, DictationWizardPages) {
    dictation::DiktatWizard wizard(&window());
    wizard.page3()->setSoundFolder((root_ / "diktat").string());
    checkPages(wizard, wizard.page1(), 3, [&](int page) {
        if (page == 0)
            wizard.page1()->inputText()->SetValue(
                "Das ist ein Satz. Und hier kommt noch einer! Frage? Ende.");
        forward(wizard);
    });
}

TEST_F(WizardLayoutTest, ZipWizardPages) {
    const fs::path archive = root_ / "k.zip";
    std::ofstream(archive) << "PK";
    fs::create_directories(root_ / "leer");
    exporting::ZipWizzard wizard(&window());
    checkPages(wizard, wizard.introPage(), 4, [&](int page) {
        if (page == 1)
            wizard.filePage()->field()->SetValue(wx(archive));
        if (page == 2)
            wizard.folderPage()->field()->SetValue(wx(root_ / "leer"));
        forward(wizard);
    });
}

} // namespace
} // namespace vokabrix::test
