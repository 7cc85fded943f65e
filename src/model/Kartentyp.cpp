/*
 * Turns card types and card-to-type assignments into tagged text and back, appending to a string
 * to write and scanning for tags to read.
 */
#include "model/Kartentyp.h"

#include "model/TagScan.h"
#include "model/Tags.h"

namespace vokabrix {

void Kartentyp::appendTagText(std::string& out, std::string_view eol) const {
    out += "<kartentyp>";
    for (const auto& f : feldname)
        appendTag(out, "feldname", f, eol);
    // Written even without fields, so an empty type still spans two lines.
    out += eol;
    out += "</kartentyp>";
}

std::string Kartentyp::toTagText() const {
    std::string out;
    appendTagText(out);
    return out;
}

void Kartentyp::fromTagText(std::string_view text) {
    TagScan scan(text, {}, {Tag::feldname});
    const auto& names = scan.list(Tag::feldname);
    // Replaces the names held before, keeping file order and duplicates.
    feldname.assign(names.begin(), names.end());
}

std::string Zuordnung::toTagText() const {
    std::string out;
    appendIntTag(out, "kartennr", kartennr);
    appendIntTag(out, "typnr", typnr);
    return out;
}

bool Zuordnung::fromTagText(std::string_view text) {
    TagScan scan(text, {Tag::kartennr, Tag::typnr});
    kartennr = parseInt(scan.value(Tag::kartennr));
    typnr = parseInt(scan.value(Tag::typnr));
    // Both members are already overwritten when this is false, so check the result before using
    // them as positions.
    return holdsNumber(scan.value(Tag::kartennr)) && holdsNumber(scan.value(Tag::typnr));
}

} // namespace vokabrix
