/*
 * Seals card file bytes with a closing part and later judges a copy by it. sealRecoveryCopy
 * appends the identity of the source, hashes everything so far, then appends the card count and
 * that hash; checkRecoveryCopy finds these parts again and repeats the hash over the same bytes.
 * Both must agree on where the hashed range ends, which is right before "<karten>". The cards are
 * loaded before the checks, so a copy judged damaged still hands over what could be read.
 */
#include "model/RecoveryFormat.h"

#include "common/MediaFile.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

namespace vokabrix {
namespace {

constexpr std::string_view kOpen = "<wiederherstellung>\r\n";
constexpr std::string_view kClose = "</wiederherstellung>\r\n";
constexpr std::string_view kCheckStart = "<karten>";
constexpr std::string_view kCardFileEnd = "</karteiZufall>\r\n";

std::string hex(std::uint64_t value) {
    // Sixteen hex digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

void appendValue(std::string& out, std::string_view tag, std::string_view value) {
    out += '<';
    out += tag;
    out += '>';
    out += value;
    out += "</";
    out += tag;
    out += '>';
}

// The value of <tag>...</tag> in text, searched from its start.
std::optional<std::string_view> valueOf(std::string_view text, std::string_view tag) {
    const std::string open = "<" + std::string(tag) + ">";
    const std::string close = "</" + std::string(tag) + ">";
    const std::size_t start = text.find(open);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t from = start + open.size();
    const std::size_t end = text.find(close, from);
    if (end == std::string_view::npos)
        return std::nullopt;
    return text.substr(from, end - from);
}

template <class T> std::optional<T> number(std::optional<std::string_view> text, int base = 10) {
    if (!text || text->empty())
        return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value, base);
    // The whole text must be a number: "12x" gives nothing rather than 12.
    if (ec != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

} // namespace

std::string sealRecoveryCopy(std::string bytes, std::size_t cards, const CardFileIdentity& source) {
    bytes += kOpen;
    appendValue(bytes, "quelle", source.exists ? "1" : "0");
    appendValue(bytes, "groesse", std::to_string(source.size));
    appendValue(bytes, "zeit", std::to_string(source.modifiedNs));
    appendValue(bytes, "kennung", hex(source.hash));
    bytes += "\r\n";
    // Taken before the card count and the sum are appended, so the hash covers neither; the count
    // is compared with the loaded cards instead.
    const std::uint64_t check = contentHash(bytes);
    appendValue(bytes, "karten", std::to_string(cards));
    appendValue(bytes, "pruefsumme", hex(check));
    bytes += "\r\n";
    bytes += kClose;
    return bytes;
}

RecoveryCheck checkRecoveryCopy(const std::string& path, const CardFileIdentity& current) {
    // The state starts as Damaged, so an early return below reports damage unless it has set
    // another state.
    RecoveryCheck check;
    std::string bytes;
    if (!readMediaFile(path, FileKind::CardFile, bytes))
        return check;
    const std::string_view all = bytes;
    // The last opening counts: the closing part stands at the end, and the card text before it
    // might hold the same characters.
    const std::size_t open = all.rfind(kOpen);
    if (open == std::string_view::npos || !all.ends_with(kClose)) {
        // No closing part: an earlier version's copy when it is a whole card
        // file, else cut off.
        check.kartei.loadFromBytes(all);
        if (all.ends_with(kCardFileEnd))
            check.state = RecoveryState::OldFormat;
        return check;
    }
    const std::string_view cardPart = all.substr(0, open);
    check.kartei.loadFromBytes(cardPart);
    const std::string_view closing = all.substr(open);
    const std::size_t checkStart = closing.find(kCheckStart);
    if (checkStart == std::string_view::npos)
        return check;
    // Ends at the byte where sealRecoveryCopy took its hash, with the line break after the source
    // values included.
    const std::string_view checked = all.substr(0, open + checkStart);
    const std::string_view checkLine = closing.substr(checkStart);
    const auto cards = number<std::size_t>(valueOf(checkLine, "karten"));
    const auto sum = number<std::uint64_t>(valueOf(checkLine, "pruefsumme"), 16);
    check.expectedCards = cards.value_or(0);
    ContentHash hash;
    hash.add(checked.data(), checked.size());
    // A missing number, another hash or another card count leaves the copy Damaged; expectedCards
    // is already set by then.
    if (!cards || !sum || *sum != hash.value() || check.kartei.size() != *cards)
        return check;

    const std::string_view sourceLine = closing.substr(0, checkStart);
    CardFileIdentity source;
    source.exists = valueOf(sourceLine, "quelle") == "1";
    // A source value that does not parse becomes 0 and does not by itself end the check.
    source.size = number<std::uint64_t>(valueOf(sourceLine, "groesse")).value_or(0);
    source.modifiedNs = number<std::int64_t>(valueOf(sourceLine, "zeit")).value_or(0);
    source.hash = number<std::uint64_t>(valueOf(sourceLine, "kennung"), 16).value_or(0);
    check.state =
        source.sameContentAs(current) ? RecoveryState::Sound : RecoveryState::OtherVersion;
    return check;
}

} // namespace vokabrix
