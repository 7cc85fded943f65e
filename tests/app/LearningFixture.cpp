/*
 * Builds a card file with text files for both sides, opens it in the main window and gives the
 * tests access to its cards and to the panels of the learning dialogs. openCards() comes first, as
 * it sets the paths and fills the card file that card() and changeCard() work on by position.
 */
#include "LearningFixture.h"

#include "gui/Encoding.h"

#include <wx/stattext.h>

#include <fstream>

namespace vokabrix::test {

void LearningFixture::openCards(const std::vector<TestCard>& cards, bool randomOrder) {
    folder_ = root_ / "karten";
    file_ = folder_ / "karten.lrn";
    for (const char* sub : {"bitmaps", "metafiles", "texte", "klaenge"})
        fs::create_directories(folder_ / sub);
    Kartei kartei;
    int number = 1;
    for (const TestCard& c : cards) {
        // The heading repeats the name, which lets shownName() tell from a dialog which card it
        // shows.
        Karte card = CardBuilder().name(c.name).heading(c.name).number(number++);
        // Card "A" gets texte/Av.txt and texte/Ah.txt. Names must differ and be usable in file
        // names, or one card would overwrite another's texts.
        card.textVorne = "texte/" + c.name + "v.txt";
        card.textHinten = "texte/" + c.name + "h.txt";
        card.abfrage = c.answers;
        card.PruefeEingabe = c.checkInput;
        card.kartePlugin = c.plugin;
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the window opens the file.
        std::ofstream(folder_ / card.textVorne, std::ios::binary)
            << gui::toCp1252(wxString::FromUTF8(c.front));
        std::ofstream(folder_ / card.textHinten, std::ios::binary)
            << gui::toCp1252(wxString::FromUTF8(c.back));
        kartei.addCard(card);
    }
    kartei.setRandomOrder(randomOrder);
    ASSERT_TRUE(kartei.save(file_.string(), SaveOptions{false}));
    window().openCardFile(wx(file_));
    ASSERT_EQ(window().kartei().size(), cards.size());
}

// Returns a copy: a card fetched before a command does not show what the command changed.
const Karte LearningFixture::card(std::size_t position) {
    return window().kartei().cardCopyAt(static_cast<std::int64_t>(position));
}

void LearningFixture::changeCard(std::size_t position, const std::function<void(Karte&)>& change) {
    window().kartei().updateCard(static_cast<std::int64_t>(position), change);
}

// Looks at direct children only and returns null when none of them is a card view.
display::karteanschauen_neu* LearningFixture::panelOf(wxDialog& dialog) {
    for (wxWindow* child : dialog.GetChildren())
        if (auto* panel = dynamic_cast<display::karteanschauen_neu*>(child))
            return panel;
    return nullptr;
}

std::string LearningFixture::shownName(wxDialog& dialog) {
    display::karteanschauen_neu* panel = panelOf(dialog);
    return panel ? panel->heading()->GetLabel().utf8_string() : std::string();
}

} // namespace vokabrix::test
