#pragma once

#include "common/Clock.h"
#include "model/Records.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix {

// Base intervals of the time method by the run of known answers (0..5+).
inline constexpr Millis kBaseIntervals[] = {30 * kSecond, 5 * kMinute, 15 * kMinute,
                                            12 * kHour,   24 * kHour,  48 * kHour};

// The due time of a card with these answers (oldest first); now is used only
// when there are none.
Millis dueTimeOf(std::span<const Abfrage> answers, Millis now);

// One flash card: a value type. Strings are Windows-1252 bytes; media paths are
// relative to the card file's folder.
struct Karte {
    std::string bildVorne;
    std::string bildHinten;
    std::string metaVorne;
    std::string metaHinten;
    std::vector<std::string> frage; // table lines, front
    std::vector<std::string> feld;  // table lines, back
    std::string textVorne;
    std::string textHinten;
    std::vector<Luecke> luecken;
    std::string soundVorne;
    std::string soundHinten;
    std::string kartePlugin;
    std::string karteParam;
    // Index into the owning card file's card types; not stored in the card.
    std::optional<std::size_t> typ;
    // Box-system counters: memory only.
    std::int32_t richtig = 0;
    std::int32_t falsch = 0;
    std::int32_t serie = 0;
    SeitenLayout layoutHinten;
    std::string name;
    SeitenLayout layoutVorne;
    std::vector<Abfrage> abfrage; // oldest first
    std::string ueberschrift;
    std::int32_t nummer = 0;
    bool latexHinten = false;
    bool schnell = false;
    bool PruefeEingabe = false;
    bool latex = false;

    // Tag text of the card (without the enclosing "karte" tags), as the card file holds it.
    std::string toTagText() const;
    void appendTagText(std::string& out, std::string_view eol = "\n") const;
    // Fills the card from its tag text; a non-empty prefix is put before every
    // non-empty media path (with "/") and before the name (without).
    void fromTagText(std::string_view text, std::string_view prefix = {});

    void recordAnswer(bool known) { recordAnswer(known, vokabrix::now()); }
    void recordAnswer(bool known, Millis at);
    void clearHistory() { abfrage.clear(); }
    bool isNew() const { return abfrage.empty(); }
    int vserie() const;
    Millis dueTime() const { return dueTime(vokabrix::now()); }
    // now is used only when the history is empty.
    Millis dueTime(Millis now) const { return dueTimeOf(abfrage, now); }
    void countRight() {
        ++richtig;
        ++serie;
    }
    void countWrong() {
        ++falsch;
        serie = 0;
    }
    void reverseSides();

    friend bool operator==(const Karte&, const Karte&) = default;
};

} // namespace vokabrix
