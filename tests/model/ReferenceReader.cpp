/*
 * Reads a card file the slow and simple way, as a yardstick for the real reader. The line breaks
 * are removed first, then cards, card types and assignments are collected by searching for their
 * tags, and each record is searched again for its members. Assignments are applied last because
 * their bounds depend on how many cards and types were found. An optional prefix is put before
 * media paths and card names.
 */
#include "ReferenceReader.h"

#include "model/Tags.h"

#include <algorithm>
#include <limits>

namespace vokabrix::test {
namespace {

std::string joinLines(std::string_view bytes) {
    std::string out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t lf = bytes.find('\n', start);
        std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        std::size_t keep = end;
        // Only a CR directly before an LF is part of the line break: "a\r\nb\r" becomes "ab\r".
        // The check against start keeps an empty line from looking at the byte before it, which at
        // offset 0 does not exist.
        if (lf != std::string_view::npos && keep > start && bytes[keep - 1] == '\r')
            --keep;
        out.append(bytes.substr(start, keep - start));
        start = lf == std::string_view::npos ? bytes.size() : lf + 1;
    }
    return out;
}

// A member whose tag is missing or holds only blanks keeps its default.
template <class T, class Parse>
void member(T& value, const std::string& t, const char* tag, Parse parse) {
    // Text that is present but not a number is still parsed, so "abc" sets an integer member to 0
    // instead of keeping the default.
    std::string v = readTag(tag, t);
    if (v.find_first_not_of(" \t\n\v\f\r") != std::string::npos)
        value = parse(v);
}

SeitenLayout readLayout(const std::string& t) {
    SeitenLayout l;
    auto toInt = [](const std::string& v) { return parseInt(v); };
    member(l.zoom, t, "zoom", [](const std::string& v) { return parseDouble(v); });
    member(l.aussensplit, t, "aussensplit", toInt);
    member(l.hoehe, t, "hoehe", toInt);
    member(l.weite, t, "weite", toInt);
    member(l.originX, t, "originX", toInt);
    member(l.originY, t, "originY", toInt);
    member(l.innensplit, t, "innensplit", toInt);
    member(l.posX, t, "posX", toInt);
    member(l.posY, t, "posY", toInt);
    return l;
}

Karte readCard(const std::string& t, std::string_view prefix) {
    Karte k;
    auto path = [&](const char* tag) {
        std::string v = readTag(tag, t);
        // An empty path stays empty, since a bare prefix would look like a file. With prefix "b",
        // "bitmaps/1.png" becomes "b/bitmaps/1.png".
        if (!prefix.empty() && !v.empty())
            v = std::string(prefix) + "/" + v;
        return v;
    };
    k.bildVorne = path("bildVorne");
    k.bildHinten = path("bildHinten");
    k.metaVorne = path("metaVorne");
    k.metaHinten = path("metaHinten");
    k.soundVorne = path("soundVorne");
    k.soundHinten = path("soundHinten");
    k.textVorne = path("textVorne");
    k.textHinten = path("textHinten");
    // The name takes the prefix without a slash, and also when it is empty: "b" and "7" give "b7".
    k.name = std::string(prefix) + readTag("name", t);
    k.ueberschrift = readTag("ueberschrift", t);
    k.kartePlugin = readTag("kartePlugin", t);
    k.karteParam = readTag("karteParam", t);
    k.schnell = parseInt(readTag("schnell", t)) != 0;
    k.latex = parseInt(readTag("latex", t)) != 0;
    k.latexHinten = parseInt(readTag("latexHinten", t)) != 0;
    k.PruefeEingabe = parseInt(readTag("PruefeEingabe", t)) != 0;
    k.frage = readTagList("frage", t);
    k.feld = readTagList("feld", t);
    // The layout's own text is cut out first because both sides use the same member tags;
    // searching the whole card would give both the same values.
    k.layoutVorne = readLayout(readTag("layoutVorne", t));
    k.layoutHinten = readLayout(readTag("layoutHinten", t));
    for (const auto& v : readTagList("luecken", t)) {
        if (v.empty())
            continue;
        k.luecken.push_back({parseInt(readTag("start", v)), parseInt(readTag("end", v)),
                             parseInt(readTag("verdecken", v)) != 0});
    }
    for (const auto& v : readTagList("abfrage", t)) {
        if (v.empty())
            continue;
        std::int64_t seconds = parseInt64(readTag("zeit", v));
        // Seconds are limited before they are multiplied, as the product with 1000 could otherwise
        // overflow a signed 64-bit value.
        constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
        seconds = std::clamp(seconds, -limit, limit);
        k.abfrage.push_back({seconds * 1000, parseInt(readTag("gewusst", v))});
    }
    return k;
}

} // namespace

ReferenceResult referenceRead(std::string_view bytes, std::string_view prefix) {
    ReferenceResult r;
    const std::string s = joinLines(bytes);
    for (const auto& t : readTagList("karte", s))
        r.cards.push_back(readCard(t, prefix));
    for (const auto& t : readTagList("kartentyp", s))
        r.types.push_back({readTagList("feldname", t)});
    // An absent number parses as 0, which is a valid index. Recording whether both numbers were
    // really there keeps such an assignment from tying card 0 or type 0.
    std::vector<bool> complete;
    for (const auto& t : readTagList("zuordnung", s)) {
        r.assignments.push_back({parseInt(readTag("kartennr", t)), parseInt(readTag("typnr", t))});
        complete.push_back(holdsNumber(readTag("kartennr", t)) && holdsNumber(readTag("typnr", t)));
    }
    // Assignments that are incomplete or out of range stay in the result but change no card.
    // Negative numbers are ruled out before the cast, which would make them huge. If several name
    // the same card, the last one wins.
    for (std::size_t a = 0; a < r.assignments.size(); ++a)
        if (const auto& z = r.assignments[a];
            complete[a] && z.kartennr >= 0 &&
            static_cast<std::size_t>(z.kartennr) < r.cards.size() && z.typnr >= 0 &&
            static_cast<std::size_t>(z.typnr) < r.types.size())
            r.cards[static_cast<std::size_t>(z.kartennr)].typ = static_cast<std::size_t>(z.typnr);

    // Without a digit after the optional sign, maxNumber stays unset, which differs from 0. For "
    // +007 x" the part "+007" is cut out and gives 7. The cut matters because parseInt skips
    // blanks between digits and would read "1 2" as 12, not 1.
    std::string m = readTag("maxNumber", s);
    std::size_t i = m.find_first_not_of(" \t\n\v\f\r");
    if (i != std::string::npos) {
        std::size_t j = i;
        if (m[j] == '+' || m[j] == '-')
            ++j;
        if (j < m.size() && m[j] >= '0' && m[j] <= '9') {
            // Sign and every digit, however many leading zeros stand before them.
            std::size_t end = m.find_first_not_of("0123456789", j);
            r.maxNumber = parseInt(m.substr(i, end == std::string::npos ? end : end - i));
        }
    }
    r.karteiZufall = parseInt(readTag("karteiZufall", s)) != 0;
    return r;
}

} // namespace vokabrix::test
