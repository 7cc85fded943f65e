#pragma once

// A main window with a card file of cards that carry texts on both sides, and a
// driver that answers the learning dialogs as they come up.

#include "MainWindowFixture.h"
#include "display/karteanschauen_neu.h"
#include "support/ModalDriver.h"

#include <wx/dialog.h>

#include <functional>

namespace vokabrix::test {

struct TestCard {
    std::string name;
    std::string front; // text of the front side (UTF-8)
    std::string back;  // text of the back side (UTF-8)
    std::vector<Abfrage> answers = {};
    bool checkInput = false;
    std::string plugin = {};
};

class LearningFixture : public MainWindowFixture {
protected:
    // Writes the card file (texts in its "texte" folder) and opens it.
    void openCards(const std::vector<TestCard>& cards, bool randomOrder = false);
    // Changes a card of the open card file in place.
    const Karte card(std::size_t position);
    void changeCard(std::size_t position, const std::function<void(Karte&)>& change);

    // The card view panel of a learning dialog (front, back or browse front).
    static display::karteanschauen_neu* panelOf(wxDialog& dialog);
    // The heading a dialog's panel shows: the card's name in these tests.
    static std::string shownName(wxDialog& dialog);

    fs::path folder_; // the card file folder
    fs::path file_;   // the card file
    ModalDriver driver_;
};

} // namespace vokabrix::test
