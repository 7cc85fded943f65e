#include "model/CanonicalLayout.h"

#include <cstring>
#include <string>

namespace vokabrix {
namespace {

struct TagTexts {
    std::array<std::string, kTagCount> open, close;
    TagTexts() {
        for (std::size_t t = 0; t < kTagCount; ++t) {
            std::string_view n = tagName(static_cast<Tag>(t));
            open[t] = "<" + std::string(n) + ">";
            close[t] = "</" + std::string(n) + ">";
        }
    }
};

const TagTexts& tagTexts() {
    static const TagTexts texts;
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
    while (from < end_) {
        if (*from == '\n')
            ++from;
        else if (*from == '\r' && from + 1 < end_ && from[1] == '\n')
            from += 2;
        else
            break;
    }
    return from;
}

bool LayoutCursor::literal(std::string_view s) {
    const char* at = afterLineEnds(p_);
    if (static_cast<std::size_t>(end_ - at) < s.size() || std::memcmp(at, s.data(), s.size()) != 0)
        return false;
    p_ = at + s.size();
    return true;
}

bool LayoutCursor::peekOpen(Tag tag) const {
    const std::string& s = tagTexts().open[static_cast<std::size_t>(tag)];
    const char* at = afterLineEnds(p_);
    return static_cast<std::size_t>(end_ - at) >= s.size() &&
           std::memcmp(at, s.data(), s.size()) == 0;
}

bool LayoutCursor::open(Tag tag) {
    return literal(tagTexts().open[static_cast<std::size_t>(tag)]);
}

bool LayoutCursor::close(Tag tag) {
    return literal(tagTexts().close[static_cast<std::size_t>(tag)]);
}

bool LayoutCursor::simple(Tag tag, std::string_view& value) {
    const char* start = p_;
    if (!open(tag))
        return false;
    const std::string& closeText = tagTexts().close[static_cast<std::size_t>(tag)];
    const char* valueStart = afterLineEnds(p_);
    const char* q = valueStart;
    // The value runs to its closing tag. A '<' inside it is plain text as long as
    // no tag of the format starts there: every reader then sees the value as one
    // piece of text. Over the file's bytes, line ends may only stand behind it.
    for (;;) {
        while (q < end_ && *q != '<' && !(lineEnds_ && (*q == '\n' || *q == '\r')))
            ++q;
        if (q == end_)
            break;
        const char* valueEnd = q;
        if (*q != '<') {
            q = afterLineEnds(q);
            if (q == end_ || *q != '<')
                break;
        }
        if (static_cast<std::size_t>(end_ - q) >= closeText.size() &&
            std::memcmp(q, closeText.data(), closeText.size()) == 0) {
            value = std::string_view(valueStart, static_cast<std::size_t>(valueEnd - valueStart));
            p_ = q + closeText.size();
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
