#pragma once

// Rows of a word list: fields separated by tab, semicolon or comma, quoted as
// spreadsheets write them (RFC 4180: a quote inside a quoted field is doubled;
// separators and line breaks inside quotes belong to the field). The quoting
// is read by libcsv; this layer counts lines, bounds rows and goes on after a
// quote that is never closed.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix::wordlist {

struct ListRow {
    std::size_t line = 0; // where the row starts, from 1
    std::vector<std::string> fields;
};

enum class RowFault {
    UnclosedQuote, // a quoted field that no quote closes
    TooLong,       // more than ListLimits::maxRowBytes
    NotRead,       // too many unclosed quotes before: this line and all after it
    TooMany,       // more rows than one import makes cards: this line and all after it
    NulByte, // a field holds a NUL, which no card text can (UTF-16 read as one byte a character)
};

struct RowRefusal {
    std::size_t line = 0;
    RowFault fault = RowFault::UnclosedQuote;

    friend bool operator==(const RowRefusal&, const RowRefusal&) = default;
};

struct ListLimits {
    // A row whose fields hold more bytes than this (each separator counting
    // one) is refused: no card side is that long.
    std::size_t maxRowBytes = 64 * 1024;
    // After a quote that is never closed, reading goes back to the line after
    // it. What is read again in all is bounded to this many times the text
    // (at least 64 MiB), so that a text of stray quotes cannot keep it busy.
    std::size_t rereadFactor = 8;
};

struct ListHandlers {
    // Each row with at least one field, in order; false stops the reading.
    std::function<bool(const ListRow& row)> row;
    // Each row that could not be read, in order of lines.
    std::function<void(const RowRefusal& refusal)> refused;
    // How far the reading has come, 0 to 1; false stops it.
    std::function<bool(double done)> progress;
};

// Reads text whose separator, quotes and line ends are these ASCII bytes (UTF-8).
// Lines end with LF, CR LF or a lone CR; lines without a field give no row.
// Spaces and tabs around a field are dropped unless it is quoted. True when
// the whole text was read, false when a handler stopped it. Throws
// std::bad_alloc when a field does not fit in memory.
bool readList(std::string_view text, char separator, const ListHandlers& handlers,
              const ListLimits& limits = {});

// The first count rows of text (refused rows left out), for a preview.
std::vector<ListRow> firstRows(std::string_view text, char separator, std::size_t count);

// The separators a list may have, in the order they are preferred.
inline constexpr char kSeparators[] = {'\t', ';', ','};

// The separator that splits most of the first rows of text into the same
// number (at least two) of fields; tab when none does.
char detectSeparator(std::string_view text);

} // namespace vokabrix::wordlist
