/*
 * Builds the German report as one UTF-8 string. reportText writes the sections in a fixed order,
 * using heading for the title and count, entries for the list and uses for the cards below an
 * entry. Every helper appends to the same string, so the order of calls is the order of the
 * output. Two limits work independently: the caller's limit on entries per section and the fixed
 * one on cards per entry. Windows-1252 card names and stored paths are converted as they are
 * written.
 */
#include "check/ReportText.h"

#include "common/Cp1252.h"

#include <cstdio>

namespace vokabrix::check {
namespace {

void line(std::string& out, std::string_view indent, std::string_view text) {
    out += indent;
    out += text;
    out += '\n';
}

std::string quoted(std::string_view text) {
    return "\u201E" + std::string(text) + "\u201C";
}

// extra follows a nonzero count only; a count of 0 is written as "keine" and drops it, so callers
// can pass it unconditionally.
void heading(std::string& out, std::string_view title, std::size_t count, std::string extra = {}) {
    out += '\n';
    out += title;
    out += ": ";
    out += count == 0 ? std::string("keine") : std::to_string(count) + extra;
    out += '\n';
}

void uses(std::string& out, const CardList& cards, const std::vector<CardUse>& list) {
    for (std::size_t i = 0; i < list.size() && i < kCardsPerEntry; ++i)
        line(out, "    ",
             cardText(cards, list[i].card) + ": " + std::string(fieldName(list[i].field)));
    // With 23 uses the first 20 are listed and this line reads "… und 3 weitere".
    if (list.size() > kCardsPerEntry)
        line(out, "    ", "… und " + std::to_string(list.size() - kCardsPerEntry) + " weitere");
}

// The entries of a section, at most limit of them.
template <class Entry, class Write>
void entries(std::string& out, const std::vector<Entry>& list, std::size_t limit, Write write) {
    for (std::size_t i = 0; i < list.size() && i < limit; ++i)
        write(list[i]);
    // The default limit of SIZE_MAX can't be exceeded, so an unlimited report never gets this
    // line.
    if (list.size() > limit)
        line(out, "  ",
             "… und " + std::to_string(list.size() - limit) +
                 " weitere (der gespeicherte Bericht nennt alle)");
}

void files(std::string& out, const std::vector<FolderFile>& list, std::size_t limit) {
    entries(out, list, limit, [&](const FolderFile& f) {
        line(out, "  ", f.path + " (" + sizeText(f.size) + "): " + std::string(roleText(f.role)));
    });
}

} // namespace

std::string cardText(const CardList& cards, std::uint32_t card) {
    // card is a zero-based index while rows count from one: index 2 becomes "Zeile 3". It must lie
    // within cards.cards, which is indexed without a check.
    const std::string row = " (Zeile " + std::to_string(card + 1) + ")";
    const std::string& name = cards.cards[card].name;
    return name.empty() ? "Karte ohne Namen" + row : "Karte " + quoted(cp1252ToUtf8(name)) + row;
}

std::string sizeText(std::uint64_t bytes) {
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " Byte" : " Bytes");
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024;
    int unit = 0;
    // 1572864 bytes start as 1536 KB and take one more step to "1,5 MB". The bound on unit keeps
    // it inside the table, so larger sizes stay in TB; even the largest 64-bit size, about
    // 16777216 TB, fits the buffer below.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    std::string out(text);
    // snprintf follows the C locale, so the separator may already be a comma; then there is no
    // point to replace.
    if (const std::size_t point = out.find('.'); point != std::string::npos)
        out[point] = ',';
    return out;
}

std::string_view roleText(FileRole role) {
    // There is no default label, so a compiler can warn when a new role is missing here. Recovery
    // leaves the switch and takes the return below it.
    switch (role) {
    case FileRole::Media:
    case FileRole::Unused:
        return "von keiner Karte genannt";
    case FileRole::CancelledDictation:
        return "Aufnahme eines abgebrochenen Diktats";
    case FileRole::LatexOutput:
        return "Rest der LaTeX-Darstellung";
    case FileRole::KilledSave:
        return "Rest eines abgebrochenen Speicherns";
    case FileRole::KeptAsideRecovery:
        return "beiseitegelegte Wiederherstellungskopie";
    case FileRole::Backup:
        return "Sicherheitskopie vom letzten Speichern";
    case FileRole::Recovery:
        break;
    }
    return "Wiederherstellungskopie ungespeicherter Änderungen";
}

std::string reportText(const CheckReport& r, std::size_t limit) {
    // Only exactly 1 takes the singular; 0 takes the plural.
    const auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string out;
    line(out, "", "Prüfung der Kartei " + quoted(r.cardFile));
    line(out, "",
         count(r.cards.cards.size(), "Karte nennt ", "Karten nennen ") +
             count(r.namedFiles, "Datei", "Dateien") + "; in den Medienordnern " +
             (r.folderFiles == 1 ? "liegt " : "liegen ") +
             count(r.folderFiles, "Datei.", "Dateien."));

    heading(out, "Fehlende oder beschädigte Medien", r.problems.size());
    entries(out, r.problems, limit, [&](const MediaProblem& p) {
        line(out, "  ", p.path);
        line(out, "    ", p.reason);
        uses(out, r.cards, p.uses);
    });

    heading(out, "Pfade in ausgebesserter Form", r.mended.size());
    entries(out, r.mended, limit, [&](const MendedPath& m) {
        line(out, "  ",
             quoted(cp1252ToUtf8(m.stored)) + " steht für " + quoted(m.resolvesTo) +
                 (m.refused ? " (so gespeichert wird er nicht verwendet)" : ""));
        uses(out, r.cards, m.uses);
    });

    heading(out, "Dateien, die mehrere Karten nennen", r.shared.size());
    entries(out, r.shared, limit, [&](const SharedFile& s) {
        line(out, "  ", s.path);
        uses(out, r.cards, s.uses);
    });

    heading(out, "Unbenutzte Dateien und Reste", r.unused.size(),
            ", zusammen " + sizeText(r.unusedBytes));
    files(out, r.unused, limit);

    heading(out, "Sicherheitskopien (bleiben liegen)", r.safetyCopies.size());
    files(out, r.safetyCopies, limit);

    out += '\n';
    // The total comes from the report, not from the lines written, so a limit that shortens the
    // sections doesn't change it.
    if (r.findings() == 0)
        line(out, "", "Ergebnis: keine Befunde, die Kartei ist in Ordnung.");
    else
        line(out, "", "Ergebnis: " + count(r.findings(), "Befund.", "Befunde."));
    return out;
}

} // namespace vokabrix::check
