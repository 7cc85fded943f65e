/*
 * Turns one text and a list of gaps into cards that share the text's file. lineGaps can supply the
 * gaps, one per line; clozeCards and dictationCards then build their cards through gapCard and
 * advance the caller's card number. The text itself is written separately by writeCardText, so the
 * caller has to pass the same path to both.
 */
#include "model/GapCards.h"

#include "common/Cp1252.h"

#include <utility>

namespace vokabrix {

std::string gapTextPath(std::int32_t cardNumber) {
    return "texte/" + std::to_string(cardNumber) + "text1.txt";
}

std::vector<Luecke> lineGaps(std::wstring_view text) {
    std::vector<Luecke> gaps;
    std::size_t p = 0;
    while (p <= text.size()) {
        std::size_t e = text.find(L'\n', p);
        if (e == std::wstring_view::npos)
            e = text.size();
        // An empty line gives no gap but still counts its line break: "ab\n\ncd" yields 0 to 2 and
        // 4 to 6, the end being exclusive.
        if (e > p)
            gaps.push_back({std::int32_t(p), std::int32_t(e), true});
        p = e + 1;
    }
    return gaps;
}

Karte gapCard(std::int32_t number, const std::string& textPath, std::vector<Luecke> gaps,
              const std::string& heading) {
    Karte card;
    // The number goes into the name only; nummer keeps its default until a card list assigns it.
    card.name = std::to_string(number);
    card.textVorne = textPath;
    card.textHinten = textPath;
    card.luecken = std::move(gaps);
    card.ueberschrift = heading;
    return card;
}

std::vector<Karte> clozeCards(const std::string& textPath, const std::string& heading,
                              const std::vector<Luecke>& gaps, std::int32_t& nextNumber) {
    std::vector<Karte> cards;
    for (const Luecke& gap : gaps)
        cards.push_back(gapCard(nextNumber++, textPath, {gap}, heading));
    // Three gaps starting at number 7 give cards 7, 8 and 9, then card 10 with all three, and
    // leave nextNumber at 11. Without gaps this is the only card.
    cards.push_back(gapCard(nextNumber++, textPath, gaps, heading));
    return cards;
}

std::vector<Karte> dictationCards(const std::string& textPath, const std::vector<Luecke>& gaps,
                                  const std::vector<std::string>& soundFiles,
                                  std::int32_t& nextNumber) {
    std::vector<Karte> cards;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        Karte card = gapCard(nextNumber++, textPath, {gaps[i]});
        if (i < soundFiles.size())
            card.soundVorne = soundFiles[i];
        cards.push_back(std::move(card));
    }
    return cards;
}

bool writeCardText(const std::string& folder, std::string_view relative,
                   std::string_view cp1252Text, WriteError* error) {
    return writeFileBelow(folder, relative, toCrLf(cp1252Text), {}, error);
}

} // namespace vokabrix
