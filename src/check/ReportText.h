#pragma once

// The check's report as text: what the window shows, what it saves and what
// vokabrix-cli prints.

#include "check/CardFileCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vokabrix::check {

// UTF-8, each line ending in "\n". Sections in the order of the report, each
// with its count; each entry names its cards (at most kCardsPerEntry). With
// entriesPerSection, a longer section ends with a line saying how many more
// the whole report holds (the window shows so much; saved and printed is all).
std::string reportText(const CheckReport& report, std::size_t entriesPerSection = SIZE_MAX);

inline constexpr std::size_t kCardsPerEntry = 20;

// "Karte „7“ (Zeile 3)": the name and the grid row of a card.
std::string cardText(const CardList& cards, std::uint32_t card);

// "512 Bytes", "3,4 KB", "1,2 MB" (1 KB = 1024 bytes).
std::string sizeText(std::uint64_t bytes);

// What a file of the folder is, e.g. "Rest der LaTeX-Darstellung".
std::string_view roleText(FileRole role);

} // namespace vokabrix::check
