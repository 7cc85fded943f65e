/*
 * Makes benchmark cards in two ways: computed from an index alone, or read from the installed
 * dictionary with made-up words once it gives no more lines. The first are the same in each run;
 * the second go one at a time to the caller's function, so no list of them is held here.
 */
#include "BenchCards.h"

#include "common/Cp1252.h"

#include <fstream>
#include <string>

namespace vokabrix::bench {

Karte lessonCard(int i, Millis start) {
    Karte c;
    const std::string n = std::to_string(i + 1);
    c.name = n;
    // The literal is split because a hex escape takes in all hex digits that follow, and the f of
    // "fix" is one.
    c.ueberschrift = "Lektion " + std::to_string(i / 50 + 1) +
                     ": Verben mit Pr\xe4"
                     "fix";
    c.bildVorne = "bitmaps/" + n + "bild1.png";
    c.textHinten = "texte/" + n + "text2.txt";
    c.soundVorne = "klaenge/" + n + "sound1.mp3";
    c.frage = {"aufstehen", "stand auf", "ist aufgestanden", "", ""};
    c.feld = {"to get up", "got up", "has got up", "", ""};
    c.layoutVorne.zoom = 0.75;
    c.layoutHinten.posX = 120;
    c.luecken = {{3, 9, true}};
    Millis t = start + i * 1000;
    for (int a = 0; a < 20; ++a) {
        // The gaps grow from 1 hour to 20, so the answers span 210 hours. Those at a = 3, 10 and
        // 17 score 0, the others 100.
        t += (a + 1) * 3600 * 1000;
        c.abfrage.push_back({t, (a % 7 == 3) ? 0 : 100});
    }
    return c;
}

void forEachDictionaryCard(int count, const std::function<void(Karte& card, int i)>& finish) {
    std::ifstream dictionary("/usr/share/trans/de-en");
    std::string line;
    int i = 0;
    while (i < count) {
        std::string german = "Wort " + std::to_string(i), english = "word";
        if (dictionary && std::getline(dictionary, line)) {
            const auto split = line.find(" :: ");
            // Skips the line without raising i, so the cards are numbered without gaps.
            if (line.empty() || line[0] == '#' || split == std::string::npos)
                continue;
            german = utf8ToCp1252(line.substr(0, split)).value_or(german).substr(0, 80);
            english = utf8ToCp1252(line.substr(split + 4)).value_or(english).substr(0, 80);
        }
        Karte card;
        card.name = std::to_string(i);
        card.nummer = i;
        card.ueberschrift = german;
        card.frage = {german};
        card.feld = {english};
        finish(card, i);
        ++i;
    }
}

} // namespace vokabrix::bench
