/*
 * Converts an answer, a cloze gap and a side's view layout to tagged text and back. Writing
 * appends one tag per member in a fixed order; reading lets readRecord fill an array of values,
 * which fromValues then picks up by position. That position is the only link between a value and
 * its member, so the tag lists, the writers and fromValues must keep the same order.
 */
#include "model/Records.h"

#include "model/CanonicalLayout.h"
#include "model/Tags.h"

#include <limits>

namespace vokabrix {

std::int64_t storedSeconds(Millis zeit) {
    // Times before 1970 have always been stored as -1; times after 2038 keep
    // their true seconds.
    return zeit < 0 ? -1 : zeit / 1000;
}

// --- Abfrage

void Abfrage::appendTagText(std::string& out, std::string_view eol) const {
    // The milliseconds are lost here: 1999 is written as 1 and comes back as 1000.
    appendIntTag(out, "zeit", storedSeconds(zeit), eol);
    appendIntTag(out, "gewusst", gewusst, eol);
}

std::string Abfrage::toTagText() const {
    std::string out;
    appendTagText(out);
    return out;
}

void Abfrage::fromTagText(std::string_view text) {
    std::string_view v[2];
    readRecord(text, kAbfrageTags, v);
    fromValues(v[0], v[1]);
}

void Abfrage::fromValues(std::string_view zeitValue, std::string_view gewusstValue) {
    std::int64_t seconds = parseInt64(zeitValue);
    // The largest number of seconds that still fits in 64 bits after the multiplication by 1000
    // below; without the two clamps a huge stored value would overflow.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
    if (seconds > limit)
        seconds = limit;
    if (seconds < -limit)
        seconds = -limit;
    // A stored -1 becomes -1000, which storedSeconds writes as -1 again.
    zeit = seconds * 1000;
    gewusst = parseInt(gewusstValue);
}

// --- Luecke

void Luecke::appendTagText(std::string& out, std::string_view eol) const {
    appendIntTag(out, "start", start, eol);
    appendIntTag(out, "end", end, eol);
    appendIntTag(out, "verdecken", verdecken ? 1 : 0, eol);
}

std::string Luecke::toTagText() const {
    std::string out;
    appendTagText(out);
    return out;
}

void Luecke::fromTagText(std::string_view text) {
    std::string_view v[3];
    readRecord(text, kLueckeTags, v);
    fromValues(v[0], v[1], v[2]);
}

void Luecke::fromValues(std::string_view startValue, std::string_view endValue,
                        std::string_view verdeckenValue) {
    start = parseInt(startValue);
    end = parseInt(endValue);
    // Any number other than 0 reads as true, though only 1 and 0 are written.
    verdecken = parseInt(verdeckenValue) != 0;
}

// --- SeitenLayout

void SeitenLayout::appendTagText(std::string& out, std::string_view eol) const {
    appendTag(out, "zoom", doubleToText(zoom), eol);
    appendIntTag(out, "aussensplit", aussensplit, eol);
    appendIntTag(out, "hoehe", hoehe, eol);
    appendIntTag(out, "weite", weite, eol);
    appendIntTag(out, "originX", originX, eol);
    appendIntTag(out, "originY", originY, eol);
    appendIntTag(out, "innensplit", innensplit, eol);
    appendIntTag(out, "posX", posX, eol);
    appendIntTag(out, "posY", posY, eol);
}

std::string SeitenLayout::toTagText() const {
    std::string out;
    appendTagText(out);
    return out;
}

void SeitenLayout::fromTagText(std::string_view text) {
    std::string_view v[9];
    readRecord(text, kSeitenLayoutTags, v);
    fromValues(v);
}

namespace {

// A member whose tag is missing (or holds only blanks) keeps its default.
bool missing(std::string_view value) {
    // An empty value never enters the loop and so counts as missing.
    for (char c : value)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            return false;
    return true;
}

void readInt(std::int32_t& member, std::string_view value) {
    if (!missing(value))
        member = parseInt(value);
}

} // namespace

// The whole record is reset first, so a reused object keeps nothing from an earlier read. The
// indices follow the order of appendTagText, not that of the members in the struct.
void SeitenLayout::fromValues(std::span<const std::string_view, 9> v) {
    *this = SeitenLayout{};
    if (!missing(v[0]))
        zoom = parseDouble(v[0]);
    readInt(aussensplit, v[1]);
    readInt(hoehe, v[2]);
    readInt(weite, v[3]);
    readInt(originX, v[4]);
    readInt(originY, v[5]);
    readInt(innensplit, v[6]);
    readInt(posX, v[7]);
    readInt(posY, v[8]);
}

} // namespace vokabrix
