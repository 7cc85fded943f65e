#include "wordlist/WordListExport.h"

#include "common/Cp1252.h"
#include "common/MediaFile.h"
#include "wordlist/CardSideText.h"

#include <csv.h>

namespace vokabrix::wordlist {
namespace {

// The side's text in UTF-8: text file, then table lines.
std::string sideText(const std::string& textPath, const std::vector<std::string>& table,
                     const std::string& folder, ExportStats& stats) {
    std::string text;
    if (!textPath.empty()) {
        std::string bytes;
        if (readMediaFile(resolveInFolder(folder, textPath), FileKind::Text, bytes))
            text = textFileAsUtf8(bytes);
        else
            ++stats.unreadableTexts;
    }
    std::size_t lines = table.size();
    while (lines > 0 && table[lines - 1].empty())
        --lines;
    for (std::size_t i = 0; i < lines; ++i) {
        if (!text.empty() || i > 0)
            text += '\n';
        text += cp1252ToUtf8(table[i]);
    }
    return text;
}

bool needsQuotes(std::string_view field) {
    if (field.find_first_of("\t\"\r\n") != std::string_view::npos)
        return true;
    return !field.empty() && (field.front() == ' ' || field.back() == ' ');
}

} // namespace

void appendField(std::string& out, std::string_view field) {
    if (!needsQuotes(field)) {
        out += field;
        return;
    }
    const std::size_t size = csv_write(nullptr, 0, field.data(), field.size());
    const std::size_t at = out.size();
    out.resize(at + size);
    csv_write(out.data() + at, size, field.data(), field.size());
}

std::optional<std::string> exportList(const Kartei& kartei,
                                      const std::vector<std::size_t>& positions,
                                      const std::string& folder, const Progress& progress,
                                      ExportStats* stats) {
    ExportStats counted;
    std::string out;
    const std::size_t total = positions.empty() ? kartei.size() : positions.size();
    constexpr std::size_t kReportEvery = 256;
    for (std::size_t i = 0; i < total; ++i) {
        if (i % kReportEvery == 0 && progress && !progress(static_cast<double>(i) / total))
            return std::nullopt;
        const Karte* card =
            kartei.cardAt(static_cast<std::int64_t>(positions.empty() ? i : positions[i]));
        if (!card)
            continue;
        appendField(out, sideText(card->textVorne, card->frage, folder, counted));
        out += '\t';
        appendField(out, sideText(card->textHinten, card->feld, folder, counted));
        out += '\n';
        ++counted.cards;
    }
    if (stats)
        *stats = counted;
    return out;
}

} // namespace vokabrix::wordlist
