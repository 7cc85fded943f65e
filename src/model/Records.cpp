#include "model/Records.h"

#include "model/TagScan.h"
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
    appendIntTag(out, "zeit", storedSeconds(zeit), eol);
    appendIntTag(out, "gewusst", gewusst, eol);
}

std::string Abfrage::toTagText() const {
    std::string out;
    appendTagText(out);
    return out;
}

void Abfrage::fromTagText(std::string_view text) {
    TagScan scan(text, {Tag::zeit, Tag::gewusst});
    std::int64_t seconds = parseInt64(scan.value(Tag::zeit));
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
    if (seconds > limit)
        seconds = limit;
    if (seconds < -limit)
        seconds = -limit;
    zeit = seconds * 1000;
    gewusst = parseInt(scan.value(Tag::gewusst));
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
    TagScan scan(text, {Tag::start, Tag::end, Tag::verdecken});
    start = parseInt(scan.value(Tag::start));
    end = parseInt(scan.value(Tag::end));
    verdecken = parseInt(scan.value(Tag::verdecken)) != 0;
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
    TagScan scan(text, {Tag::zoom, Tag::aussensplit, Tag::hoehe, Tag::weite, Tag::originX,
                        Tag::originY, Tag::innensplit, Tag::posX, Tag::posY});
    zoom = parseDouble(scan.value(Tag::zoom));
    aussensplit = parseInt(scan.value(Tag::aussensplit));
    hoehe = parseInt(scan.value(Tag::hoehe));
    weite = parseInt(scan.value(Tag::weite));
    originX = parseInt(scan.value(Tag::originX));
    originY = parseInt(scan.value(Tag::originY));
    innensplit = parseInt(scan.value(Tag::innensplit));
    posX = parseInt(scan.value(Tag::posX));
    posY = parseInt(scan.value(Tag::posY));
}

} // namespace vokabrix
