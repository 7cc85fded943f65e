#pragma once

// Cards out as a word list: UTF-8, tab-separated, one row per card (front,
// back), quoted as spreadsheets read it; the import reads it back.

#include "common/AtomicFile.h"
#include "model/Kartei.h"
#include "wordlist/WordListImport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vokabrix::wordlist {

struct ExportStats {
    std::size_t cards = 0;
    std::size_t unreadableTexts = 0; // text files that could not be read: that part stays empty
};

// Writes the list of the cards at the given positions (all cards when there
// are none) to sink, piece by piece in card order: memory stays bounded
// however large the list. A side is its text file (read below folder) followed
// by its table lines, without empty lines at the end; line breaks inside a
// side make the field quoted. False when sink failed or progress said stop.
bool writeList(const Kartei& kartei, const std::vector<std::size_t>& positions,
               const std::string& folder, const AtomicSink& sink, const Progress& progress = {},
               ExportStats* stats = nullptr);

// The same list as one text, for small lists; nothing when progress said stop.
std::optional<std::string> exportList(const Kartei& kartei,
                                      const std::vector<std::size_t>& positions,
                                      const std::string& folder, const Progress& progress = {},
                                      ExportStats* stats = nullptr);

// One field as the list holds it: in quotes, with quotes doubled, when it
// holds a tab, a quote or a line break or starts or ends with a blank.
void appendField(std::string& out, std::string_view field);

} // namespace vokabrix::wordlist
