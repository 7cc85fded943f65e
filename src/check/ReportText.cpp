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
    if (list.size() > kCardsPerEntry)
        line(out, "    ", "… und " + std::to_string(list.size() - kCardsPerEntry) + " weitere");
}

void files(std::string& out, const std::vector<FolderFile>& list) {
    for (const FolderFile& f : list)
        line(out, "  ", f.path + " (" + sizeText(f.size) + "): " + std::string(roleText(f.role)));
}

} // namespace

std::string cardText(const CardList& cards, std::uint32_t card) {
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
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    std::string out(text);
    if (const std::size_t point = out.find('.'); point != std::string::npos)
        out[point] = ',';
    return out;
}

std::string_view roleText(FileRole role) {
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

std::string reportText(const CheckReport& r) {
    std::string out;
    line(out, "", "Prüfung der Kartei " + quoted(r.cardFile));
    line(out, "",
         std::to_string(r.cards.cards.size()) + " Karten nennen " + std::to_string(r.namedFiles) +
             " Dateien; in den Medienordnern liegen " + std::to_string(r.folderFiles) +
             " Dateien.");

    heading(out, "Fehlende oder beschädigte Medien", r.problems.size());
    for (const MediaProblem& p : r.problems) {
        line(out, "  ", p.path);
        line(out, "    ", p.reason);
        uses(out, r.cards, p.uses);
    }

    heading(out, "Pfade in ausgebesserter Form", r.mended.size());
    for (const MendedPath& m : r.mended) {
        line(out, "  ",
             quoted(cp1252ToUtf8(m.stored)) + " steht für " + quoted(m.resolvesTo) +
                 (m.refused ? " (so gespeichert wird er nicht verwendet)" : ""));
        uses(out, r.cards, m.uses);
    }

    heading(out, "Dateien, die mehrere Karten nennen", r.shared.size());
    for (const SharedFile& s : r.shared) {
        line(out, "  ", s.path);
        uses(out, r.cards, s.uses);
    }

    heading(out, "Unbenutzte Dateien und Reste", r.unused.size(),
            ", zusammen " + sizeText(r.unusedBytes));
    files(out, r.unused);

    heading(out, "Sicherheitskopien (bleiben liegen)", r.safetyCopies.size());
    files(out, r.safetyCopies);

    out += '\n';
    if (r.findings() == 0)
        line(out, "", "Ergebnis: keine Befunde, die Kartei ist in Ordnung.");
    else
        line(out, "",
             "Ergebnis: " + std::to_string(r.findings()) +
                 (r.findings() == 1 ? " Befund." : " Befunde."));
    return out;
}

} // namespace vokabrix::check
