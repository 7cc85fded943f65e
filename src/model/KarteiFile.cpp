// Reading and writing the .lrn card file.

#include "model/Kartei.h"

#include "common/AtomicFile.h"
#include "common/MediaFile.h"
#include "model/CanonicalLayout.h"
#include "model/TagScan.h"
#include "model/Tags.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vokabrix {
namespace {

// Joins the lines of the file without their line ends (LF, and a CR just before
// it), in place.
void joinLines(std::string& bytes) {
    char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t read = 0;
    std::size_t write = 0;
    while (read < size) {
        const void* hit = std::memchr(data + read, '\n', size - read);
        std::size_t lineEnd =
            hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : size;
        std::size_t keep = lineEnd;
        if (hit && keep > read && data[keep - 1] == '\r')
            --keep;
        if (write != read)
            std::memmove(data + write, data + read, keep - read);
        write += keep - read;
        read = hit ? lineEnd + 1 : size;
    }
    bytes.resize(write);
}

// The plain decimal extraction used for maxNumber: leading blanks skipped, an
// optional sign and digits, stopping at the first character that does not fit.
std::optional<std::int32_t> extractNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\v' || text[i] == '\f' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t{1} << 40)
            value = std::int64_t{1} << 40; // saturated; clamped below
    }
    if (negative)
        value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

struct FileContents {
    std::vector<Karte> cards;
    std::vector<Kartentyp> types;
    std::optional<std::int32_t> maxNumber;
    bool karteiZufall = false;
};

// Reads text in the layout the writer produces, front to back. False when the
// text departs from it anywhere; the general reader then reads it.
bool readWrittenLayout(std::string_view s, std::string_view prefix, FileContents& out) {
    LayoutCursor c(s, /*withLineEnds=*/true);
    LayoutValues values;
    while (c.peekOpen(Tag::karte)) {
        c.open(Tag::karte);
        if (!parseKarteLayout(c, values) || !c.close(Tag::karte))
            return false;
        fillCardFromLayout(out.cards.emplace_back(), values, prefix);
    }
    std::string_view v;
    while (c.peekOpen(Tag::kartentyp)) {
        c.open(Tag::kartentyp);
        Kartentyp& type = out.types.emplace_back();
        while (c.peekOpen(Tag::feldname)) {
            if (!c.simple(Tag::feldname, v))
                return false;
            type.feldname.emplace_back(v);
        }
        if (!c.close(Tag::kartentyp))
            return false;
    }
    std::string_view zufall;
    if (!c.simple(Tag::maxNumber, v) || !c.simple(Tag::karteiZufall, zufall) || !c.atEnd())
        return false;
    out.maxNumber = extractNumber(v);
    out.karteiZufall = parseInt(zufall) != 0;
    return true;
}

} // namespace

void Kartei::loadFromBytes(std::string_view bytes, std::string_view prefix) {
    FileContents contents;
    if (readWrittenLayout(bytes, prefix, contents)) {
        if (contents.maxNumber)
            maxNumber_ = *contents.maxNumber;
        karteiZufall_ = contents.karteiZufall;
        karten_.reserve(karten_.size() + contents.cards.size());
        for (Karte& card : contents.cards)
            appendLoaded(std::move(card));
        for (Kartentyp& type : contents.types)
            typen_.push_back(std::move(type));
        cardListChanged();
        return;
    }

    std::string joined(bytes);
    joinLines(joined);
    const std::string_view s = joined;
    TagScan scan(s, {Tag::maxNumber, Tag::karteiZufall},
                 {Tag::karte, Tag::kartentyp, Tag::zuordnung});

    if (auto n = extractNumber(scan.value(Tag::maxNumber)))
        maxNumber_ = *n;
    karteiZufall_ = parseInt(scan.value(Tag::karteiZufall)) != 0;

    const std::size_t firstCard = karten_.size();
    const auto& cardTexts = scan.list(Tag::karte);
    karten_.reserve(karten_.size() + cardTexts.size());
    for (std::string_view text : cardTexts) {
        Karte card;
        card.fromTagText(text, prefix);
        appendLoaded(std::move(card));
    }

    const std::size_t firstType = typen_.size();
    for (std::string_view text : scan.list(Tag::kartentyp))
        typen_.emplace_back().fromTagText(text);

    const std::size_t fileCards = karten_.size() - firstCard;
    const std::size_t fileTypes = typen_.size() - firstType;
    for (std::string_view text : scan.list(Tag::zuordnung)) {
        Zuordnung z;
        const bool complete = z.fromTagText(text);
        zuordnungen_.push_back(z);
        if (complete && z.kartennr >= 0 && static_cast<std::size_t>(z.kartennr) < fileCards &&
            z.typnr >= 0 && static_cast<std::size_t>(z.typnr) < fileTypes)
            karten_[firstCard + static_cast<std::size_t>(z.kartennr)].typ =
                firstType + static_cast<std::size_t>(z.typnr);
    }
    cardListChanged();
}

bool Kartei::load(const std::string& path, std::string_view prefix, std::string* error) {
    std::string bytes;
    if (!readMediaFile(path, FileKind::CardFile, bytes, error))
        return false;
    loadFromBytes(bytes, prefix);
    return true;
}

std::string Kartei::toBytes() const {
    // The file has CR LF line ends, also inside values that hold a line break.
    constexpr std::string_view eol = "\r\n";
    std::size_t estimate = 64;
    for (const auto& card : karten_)
        estimate += 1100 + card.abfrage.size() * 64 + card.luecken.size() * 80;
    std::string text;
    text.reserve(estimate);
    for (const auto& card : karten_) {
        text += "<karte>\r\n";
        card.appendTagText(text, eol);
        text += "</karte>\r\n";
    }
    for (const auto& type : typen_)
        type.appendTagText(text, eol);
    text += "<maxNumber>\r\n";
    text += intToText(maxNumber_);
    text += "</maxNumber><karteiZufall>";
    text += karteiZufall_ ? '1' : '0';
    text += "</karteiZufall>\r\n";
    return text;
}

bool Kartei::save(const std::string& path, SaveOptions options, WriteError* error) const {
    return writeFileAtomically(path, toBytes(), AtomicWriteOptions{options.sync}, error);
}

} // namespace vokabrix
