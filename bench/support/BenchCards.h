#pragma once

// Cards the benchmarks measure with: a card of a well-used card file, and
// vocabulary cards from the German-English dictionary of Debian's trans-de-en.

#include "model/Karte.h"

#include <functional>

namespace vokabrix::bench {

constexpr Millis kBenchStart = 1'650'000'000'000;

// Card i of a well-used card file: a lesson heading with an umlaut, media paths
// on both sides, a table of three lines, a gap and twenty answers since start.
Karte lessonCard(int i, Millis start = kBenchStart);

// count cards, one per dictionary line "German :: English" (Windows-1252, at
// most 80 characters a side; "Wort i" and "word" once the dictionary runs out)
// with name and number i, the German side as heading and question and the
// English as answer. finish gives card i its answers and keeps it.
void forEachDictionaryCard(int count, const std::function<void(Karte& card, int i)>& finish);

} // namespace vokabrix::bench
