#pragma once

// Cloze and dictation cards: several cards share one text file and each hides
// parts of it (its gaps). Gap positions count characters of the text, one per
// line break.

#include "common/AtomicFile.h"
#include "model/Karte.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix {

// The shared text file of the cards made from one text, e.g. "texte/5text1.txt".
std::string gapTextPath(std::int32_t cardNumber);

// One gap per non-empty line of text (lines end at '\n'); hidden gaps.
std::vector<Luecke> lineGaps(std::wstring_view text);

// A card showing textPath on both sides with the given gaps.
Karte gapCard(std::int32_t number, const std::string& textPath, std::vector<Luecke> gaps,
              const std::string& heading = {});

// Cloze text: one card per gap, in order, then one card with all gaps. Card
// names count up from nextNumber, which is left at the next free number.
std::vector<Karte> clozeCards(const std::string& textPath, const std::string& heading,
                              const std::vector<Luecke>& gaps, std::int32_t& nextNumber);

// Dictation: one card per gap; card i gets soundFiles[i] as its front sound
// when there is such an entry and it is not empty.
std::vector<Karte> dictationCards(const std::string& textPath, const std::vector<Luecke>& gaps,
                                  const std::vector<std::string>& soundFiles,
                                  std::int32_t& nextNumber);

// Writes Windows-1252 text with CR LF line ends through the atomic writer to
// relative (e.g. "texte/5text1.txt") below folder, the card file folder (empty
// for the working directory); missing folders are made, a symbolic link on the
// way is never gone through. error, when given, says why writing failed.
bool writeCardText(const std::string& folder, std::string_view relative,
                   std::string_view cp1252Text, WriteError* error = nullptr);

} // namespace vokabrix
