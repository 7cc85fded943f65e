#include "model/CanonicalLayout.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vokabrix {
namespace {

// A tag's text, padded to 16 bytes, with a mask of its bytes: no tag of the
// format is longer, so most comparisons are two masked 8-byte compares.
struct TagText {
    std::array<unsigned char, 16> bytes{};
    std::array<unsigned char, 16> mask{};
    std::size_t size = 0;

    explicit TagText(std::string_view text = {}) : size(text.size()) {
        for (std::size_t i = 0; i < text.size() && i < bytes.size(); ++i) {
            bytes[i] = static_cast<unsigned char>(text[i]);
            mask[i] = 0xff;
        }
    }

    // True when [at, end) starts with the tag's text.
    bool startsAt(const char* at, const char* end) const {
        const std::size_t available = static_cast<std::size_t>(end - at);
        if (available >= bytes.size() && size <= bytes.size()) {
            std::uint64_t text[2], tag[2], bits[2];
            std::memcpy(text, at, sizeof text);
            std::memcpy(tag, bytes.data(), sizeof tag);
            std::memcpy(bits, mask.data(), sizeof bits);
            return (((text[0] ^ tag[0]) & bits[0]) | ((text[1] ^ tag[1]) & bits[1])) == 0;
        }
        return available >= size && std::memcmp(at, bytes.data(), size) == 0;
    }
};

// A text of up to 32 bytes compared with two 16-byte loads: the tags of the
// written file with their line ends around them.
struct WideText {
    alignas(16) std::array<unsigned char, 32> bytes{};
    alignas(16) std::array<unsigned char, 32> mask{};
    std::size_t size = 0;

    explicit WideText(std::string_view text = {}) : size(text.size()) {
        for (std::size_t i = 0; i < text.size() && i < bytes.size(); ++i) {
            bytes[i] = static_cast<unsigned char>(text[i]);
            mask[i] = 0xff;
        }
    }

    // True when [at, end) starts with the text; false also when fewer than 32
    // bytes are left (the careful path then decides).
    bool startsAt(const char* at, const char* end) const {
        if (end - at < 32 || size > 32)
            return false;
#if defined(__SSE2__)
        const auto load = [](const void* p) {
            return _mm_loadu_si128(static_cast<const __m128i*>(p));
        };
        const __m128i diff0 =
            _mm_and_si128(_mm_xor_si128(load(at), load(bytes.data())), load(mask.data()));
        const __m128i diff1 = _mm_and_si128(_mm_xor_si128(load(at + 16), load(bytes.data() + 16)),
                                            load(mask.data() + 16));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(diff0, diff1), _mm_setzero_si128())) ==
               0xffff;
#else
        return std::memcmp(at, bytes.data(), size) == 0;
#endif
    }
};

} // namespace

struct LayoutTagTexts {
    std::array<TagText, kTagCount> open, close;
    std::array<std::string, kTagCount> longOpen, longClose; // any longer than 16 bytes
    // CR LF "<tag>" CR LF and CR LF "</tag>": a member as the writer puts it.
    std::array<WideText, kTagCount> writtenOpen, writtenClose;

    LayoutTagTexts() {
        for (std::size_t t = 0; t < kTagCount; ++t) {
            std::string_view n = tagName(static_cast<Tag>(t));
            longOpen[t] = "<" + std::string(n) + ">";
            longClose[t] = "</" + std::string(n) + ">";
            open[t] = TagText(longOpen[t]);
            close[t] = TagText(longClose[t]);
            writtenOpen[t] = WideText("\r\n" + longOpen[t] + "\r\n");
            writtenClose[t] = WideText("\r\n" + longClose[t]);
        }
    }

    static bool startsAt(const TagText& text, const std::string& whole, const char* at,
                         const char* end) {
        if (whole.size() <= 16)
            return text.startsAt(at, end);
        return static_cast<std::size_t>(end - at) >= whole.size() &&
               std::memcmp(at, whole.data(), whole.size()) == 0;
    }
    bool opensAt(Tag tag, const char* at, const char* end) const {
        const auto t = static_cast<std::size_t>(tag);
        return startsAt(open[t], longOpen[t], at, end);
    }
    bool closesAt(Tag tag, const char* at, const char* end) const {
        const auto t = static_cast<std::size_t>(tag);
        return startsAt(close[t], longClose[t], at, end);
    }
};

namespace {

// The first '<' in [q, end), over the file's bytes also the first CR or LF;
// end when there is none. Values are short: 16 bytes are looked at together.
const char* valueStop(const char* q, const char* end, bool lineEnds) {
#if defined(__SSE2__)
    const __m128i angle = _mm_set1_epi8('<');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - q >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        __m128i hit = _mm_cmpeq_epi8(chunk, angle);
        if (lineEnds)
            hit = _mm_or_si128(hit,
                               _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0)
            return q + __builtin_ctz(mask);
        q += 16;
    }
#endif
    while (q < end && *q != '<' && !(lineEnds && (*q == '\n' || *q == '\r')))
        ++q;
    return q;
}

const LayoutTagTexts& tagTexts() {
    static const LayoutTagTexts texts;
    return texts;
}

bool simpleInto(LayoutCursor& c, Tag tag, LayoutValues* out) {
    std::string_view v;
    if (!c.simple(tag, v))
        return false;
    if (out)
        out->values_[static_cast<std::size_t>(tag)] = v;
    return true;
}

bool simpleSequence(LayoutCursor& c, std::initializer_list<Tag> tags, LayoutValues* out) {
    for (Tag t : tags)
        if (!simpleInto(c, t, out))
            return false;
    return true;
}

} // namespace

const char* LayoutCursor::afterLineEnds(const char* from) const {
    if (!lineEnds_)
        return from;
    // CR LF as two bytes at once: the written files end every line so.
    constexpr std::uint16_t crlf = std::endian::native == std::endian::little ? 0x0a0d : 0x0d0a;
    while (end_ - from >= 2) {
        std::uint16_t two;
        std::memcpy(&two, from, sizeof two);
        if (two == crlf)
            from += 2;
        else if (*from == '\n')
            ++from;
        else
            return from;
    }
    if (from < end_ && *from == '\n')
        ++from;
    return from;
}

LayoutCursor::LayoutCursor(std::string_view text, bool withLineEnds)
    : p_(text.data()), end_(text.data() + text.size()), lineEnds_(withLineEnds),
      texts_(tagTexts()) {}

bool LayoutCursor::peekOpen(Tag tag) const {
    return texts_.opensAt(tag, afterLineEnds(p_), end_);
}

bool LayoutCursor::open(Tag tag) {
    const char* at = afterLineEnds(p_);
    if (!texts_.opensAt(tag, at, end_))
        return false;
    p_ = at + texts_.longOpen[static_cast<std::size_t>(tag)].size();
    return true;
}

bool LayoutCursor::close(Tag tag) {
    const char* at = afterLineEnds(p_);
    if (!texts_.closesAt(tag, at, end_))
        return false;
    p_ = at + texts_.longClose[static_cast<std::size_t>(tag)].size();
    return true;
}

bool LayoutCursor::simple(Tag tag, std::string_view& value) {
    if (lineEnds_) {
        // As the writer puts it: CR LF, the opening tag, CR LF, a value without
        // '<', CR or LF, CR LF, the closing tag. Whatever departs from that the
        // careful path below reads.
        const auto t = static_cast<std::size_t>(tag);
        const WideText& open = texts_.writtenOpen[t];
        if (open.startsAt(p_, end_)) {
            const char* valueStart = p_ + open.size;
            const char* q = valueStop(valueStart, end_, true);
            if (q != end_ && *q == '\r' && texts_.writtenClose[t].startsAt(q, end_)) {
                value = std::string_view(valueStart, static_cast<std::size_t>(q - valueStart));
                p_ = q + texts_.writtenClose[t].size;
                return true;
            }
        }
    }
    const char* start = p_;
    if (!open(tag))
        return false;
    const std::size_t closeSize = texts_.longClose[static_cast<std::size_t>(tag)].size();
    const char* valueStart = afterLineEnds(p_);
    const char* q = valueStart;
    // The value runs to its closing tag. A '<' inside it is plain text as long as
    // no tag of the format starts there: every reader then sees the value as one
    // piece of text. Over the file's bytes, line ends may only stand behind it.
    for (;;) {
        q = valueStop(q, end_, lineEnds_);
        if (q == end_)
            break;
        const char* valueEnd = q;
        if (*q != '<') {
            q = afterLineEnds(q);
            if (q == end_ || *q != '<')
                break;
        }
        if (texts_.closesAt(tag, q, end_)) {
            value = std::string_view(valueStart, static_cast<std::size_t>(valueEnd - valueStart));
            p_ = q + closeSize;
            return true;
        }
        if (valueEnd != q || startsFormatTag(q, end_))
            break;
        ++q;
    }
    p_ = start;
    return false;
}

void LayoutValues::clear() {
    values_.fill({});
    frage.clear();
    feld.clear();
    lueckeValues.clear();
    abfrageValues.clear();
}

bool readInOrder(LayoutCursor& c, std::span<const Tag> tags, std::string_view* values) {
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (!c.simple(tags[i], values[i]))
            return false;
    return true;
}

void readRecord(std::string_view text, std::span<const Tag> tags, std::string_view* values) {
    LayoutCursor c(text);
    if (readInOrder(c, tags, values) && c.atEnd())
        return;
    TagScan scan(text, tags);
    for (std::size_t i = 0; i < tags.size(); ++i)
        values[i] = scan.value(tags[i]);
}

bool parseKarteLayout(LayoutCursor& c, LayoutValues& out) {
    out.clear();
    if (!simpleSequence(c,
                        {Tag::bildVorne, Tag::bildHinten, Tag::metaVorne, Tag::metaHinten,
                         Tag::soundVorne, Tag::soundHinten, Tag::textVorne, Tag::textHinten,
                         Tag::name, Tag::ueberschrift, Tag::schnell, Tag::latex, Tag::latexHinten,
                         Tag::PruefeEingabe},
                        &out))
        return false;
    std::string_view v;
    while (c.peekOpen(Tag::frage)) {
        if (!c.simple(Tag::frage, v))
            return false;
        out.frage.push_back(v);
    }
    while (c.peekOpen(Tag::feld)) {
        if (!c.simple(Tag::feld, v))
            return false;
        out.feld.push_back(v);
    }
    auto membersInto = [](std::span<const Tag> tags, std::string_view* values) {
        return [tags, values](LayoutCursor& inner) { return readInOrder(inner, tags, values); };
    };
    if (!c.nested(Tag::layoutVorne, membersInto(kSeitenLayoutTags, out.layoutVorneValues.data())) ||
        !c.nested(Tag::layoutHinten,
                  membersInto(kSeitenLayoutTags, out.layoutHintenValues.data())) ||
        !simpleSequence(c, {Tag::kartePlugin, Tag::karteParam}, &out))
        return false;
    while (c.peekOpen(Tag::luecken)) {
        std::array<std::string_view, 3> gap;
        if (!c.nested(Tag::luecken, membersInto(kLueckeTags, gap.data())))
            return false;
        out.lueckeValues.push_back(gap);
    }
    while (c.peekOpen(Tag::abfrage)) {
        std::array<std::string_view, 2> answer;
        if (!c.nested(Tag::abfrage, membersInto(kAbfrageTags, answer.data())))
            return false;
        out.abfrageValues.push_back(answer);
    }
    return true;
}

} // namespace vokabrix
