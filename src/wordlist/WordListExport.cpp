#include "wordlist/WordListExport.h"

#include "common/Cp1252.h"
#include "common/MediaFile.h"
#include "model/MediaPaths.h"
#include "wordlist/CardSideText.h"

#include <csv.h>

#include <algorithm>
#include <atomic>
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

bool writeList(const Kartei& kartei, const std::vector<std::size_t>& positions,
               const std::string& folder, const AtomicSink& sink, const Progress& progress,
               ExportStats* stats) {
    const std::size_t total = positions.empty() ? kartei.size() : positions.size();
    // Reading many small text files is what takes the time, and reads of
    // different files go on side by side: the cards go in batches, each cut
    // into parts read on threads of their own and handed on in card order.
    // A batch ends where its text passes kBatchBytes, so that memory stays
    // bounded whatever the cards' files hold.
    constexpr std::size_t kPerPart = 1024;
    constexpr std::size_t kMaxParts = 4;
    constexpr std::size_t kBatchBytes = std::size_t{32} << 20;
    const std::size_t parts = std::clamp<std::size_t>(
        std::min<std::size_t>(total / (4 * kPerPart), std::thread::hardware_concurrency()), 1,
        kMaxParts);
    struct Part {
        std::string text;
        ExportStats stats;
        std::size_t end = 0; // the first card not in text
    };
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stopped{false};
    const auto report = [&] {
        if (progress && !progress(static_cast<double>(done) / std::max<std::size_t>(total, 1)))
            stopped = true;
    };
    constexpr std::size_t kReportEvery = 256;
    ExportStats counted;
    std::vector<Part> made(parts);
    report();
    for (std::size_t next = 0; next < total && !stopped;) {
        std::atomic<std::size_t> batchBytes{0};
        const std::size_t batchEnd = std::min(total, next + parts * kPerPart);
        const auto exportPart = [&](std::size_t part) {
            const std::size_t first = next + (batchEnd - next) * part / parts;
            const std::size_t last = next + (batchEnd - next) * (part + 1) / parts;
            Part& out = made[part];
            out.text.clear();
            out.stats = {};
            out.end = first;
            for (std::size_t i = first; i < last && !stopped; ++i) {
                // The first part always takes a card, so every batch goes on.
                if (batchBytes > kBatchBytes && (part > 0 || i > first))
                    break;
                // The calling thread takes the first part and reports for all.
                if (part == 0 && (i - first) % kReportEvery == 0)
                    report();
                const OptionalCard card =
                    kartei.cardAt(static_cast<std::int64_t>(positions.empty() ? i : positions[i]));
                const std::size_t before = out.text.size();
                if (card) {
                    appendField(out.text,
                                sideText(card->textVorne, card->frage, folder, out.stats));
                    out.text += '\t';
                    appendField(out.text,
                                sideText(card->textHinten, card->feld, folder, out.stats));
                    out.text += '\n';
                    ++out.stats.cards;
                }
                batchBytes += out.text.size() - before;
                out.end = i + 1;
            }
        };
        std::vector<std::thread> helpers;
        for (std::size_t part = 1; part < parts; ++part)
            helpers.emplace_back(exportPart, part);
        exportPart(0);
        for (std::thread& helper : helpers)
            helper.join();
        if (stopped)
            break;
        // In card order up to the first part that stopped short; the batch
        // after it starts there.
        for (std::size_t part = 0; part < parts; ++part) {
            const Part& p = made[part];
            const std::size_t planned = next + (batchEnd - next) * (part + 1) / parts;
            if (!sink(p.text))
                return false;
            counted.cards += p.stats.cards;
            counted.unreadableTexts += p.stats.unreadableTexts;
            done += p.end - (next + (batchEnd - next) * part / parts);
            if (p.end < planned) {
                next = p.end;
                break;
            }
            if (part + 1 == parts)
                next = batchEnd;
        }
        report();
    }
    if (stopped)
        return false;
    if (stats)
        *stats = counted;
    return true;
}

std::optional<std::string> exportList(const Kartei& kartei,
                                      const std::vector<std::size_t>& positions,
                                      const std::string& folder, const Progress& progress,
                                      ExportStats* stats) {
    std::string list;
    const bool whole = writeList(
        kartei, positions, folder,
        [&list](std::string_view piece) {
            list += piece;
            return true;
        },
        progress, stats);
    if (!whole)
        return std::nullopt;
    return list;
}

} // namespace vokabrix::wordlist
