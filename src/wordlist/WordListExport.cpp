#include "wordlist/WordListExport.h"

#include "common/Cp1252.h"
#include "common/MediaFile.h"
#include "model/MediaPaths.h"
#include "wordlist/CardSideText.h"

#include <csv.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace vokabrix::wordlist {
namespace {

// The side's text in UTF-8: text file, then table lines.
std::string sideText(const std::string& textPath, const std::vector<std::string>& table,
                     const std::string& folder, ExportStats& stats) {
    std::string text;
    if (!textPath.empty()) {
        std::string bytes;
        if (readMediaFile(resolveMediaPath(folder, textPath).path, FileKind::Text, bytes))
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
    const std::size_t total = positions.empty() ? kartei.size() : positions.size();
    // Reading many small text files is what takes the time, and reads of
    // different files go on side by side: a large export is cut into parts,
    // each read on a thread of its own and put together in card order.
    constexpr std::size_t kPerPart = 4096;
    constexpr std::size_t kMaxParts = 4;
    const std::size_t parts = std::clamp<std::size_t>(
        std::min<std::size_t>(total / kPerPart, std::thread::hardware_concurrency()), 1, kMaxParts);
    struct Part {
        std::string text;
        ExportStats stats;
    };
    std::vector<Part> made(parts);
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stopped{false};
    const auto report = [&] {
        if (progress && !progress(static_cast<double>(done) / std::max<std::size_t>(total, 1)))
            stopped = true;
    };
    constexpr std::size_t kReportEvery = 256;
    const auto exportPart = [&](std::size_t part) {
        const std::size_t first = total * part / parts;
        const std::size_t last = total * (part + 1) / parts;
        Part& out = made[part];
        for (std::size_t i = first; i < last && !stopped; ++i) {
            // The calling thread takes the first part and reports for all.
            if (part == 0 && (i - first) % kReportEvery == 0)
                report();
            const OptionalCard card =
                kartei.cardAt(static_cast<std::int64_t>(positions.empty() ? i : positions[i]));
            ++done;
            if (!card)
                continue;
            appendField(out.text, sideText(card->textVorne, card->frage, folder, out.stats));
            out.text += '\t';
            appendField(out.text, sideText(card->textHinten, card->feld, folder, out.stats));
            out.text += '\n';
            ++out.stats.cards;
        }
    };
    report();
    std::vector<std::thread> helpers;
    for (std::size_t part = 1; part < parts && !stopped; ++part)
        helpers.emplace_back(exportPart, part);
    exportPart(0);
    while (!stopped && done < total) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        report();
    }
    for (std::thread& helper : helpers)
        helper.join();
    if (stopped)
        return std::nullopt;
    ExportStats counted;
    std::string out;
    std::size_t size = 0;
    for (const Part& part : made)
        size += part.text.size();
    out.reserve(size);
    for (const Part& part : made) {
        out += part.text;
        counted.cards += part.stats.cards;
        counted.unreadableTexts += part.stats.unreadableTexts;
    }
    if (stats)
        *stats = counted;
    return out;
}

} // namespace vokabrix::wordlist
