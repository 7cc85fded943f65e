/*
 * Checks that a ScriptedPrompter, merely by existing, takes over what gui::prompter() returns,
 * hands out its prepared answers and records each call.
 */
#include "gui/Prompter.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

using namespace vokabrix;

TEST(Prompter, ScriptedAnswersReplaceTheDialogs) {
    test::ScriptedPrompter scripted;
    scripted.answers = {wxYES};
    scripted.files = {"/tmp/a.lrn"};
    EXPECT_EQ(gui::prompter().question("Vor dem Beenden speichern?", "Frage:", wxYES_NO | wxCANCEL),
              wxYES);
    // The only answer was used up by the first question, so this one gets wxCANCEL.
    EXPECT_EQ(gui::prompter().question("noch einmal?", "Frage:", wxYES_NO), wxCANCEL);
    EXPECT_EQ(gui::prompter().fileSelector("Laden", "", "", "", 0), "/tmp/a.lrn");
    EXPECT_EQ(gui::prompter().dirSelector("Ordner", ""), "");
    gui::prompter().error("Die Datei konnte nicht geladen werden!");
    EXPECT_TRUE(scripted.saw("Die Datei konnte nicht geladen werden!"));
    // Two questions, two selectors and one error.
    EXPECT_EQ(scripted.calls.size(), 5u);
}
