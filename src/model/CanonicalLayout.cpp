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
    const void* lt = std::memchr(p_, '<', static_cast<std::size_t>(end_ - p_));
    if (!lt) {
        p_ = start;
        return false;
    }
    const char* valueEnd = static_cast<const char*>(lt);
    const char* valueStart = p_;
    if (lineEnds_) {
        // Line ends around the value are layout; any other CR or LF is not.
        valueStart = afterLineEnds(valueStart);
        while (valueEnd > valueStart && valueEnd[-1] == '\n')
            valueEnd -= (valueEnd - 1 > valueStart && valueEnd[-2] == '\r') ? 2 : 1;
        const auto length = static_cast<std::size_t>(valueEnd - valueStart);
        if (std::memchr(valueStart, '\n', length) || std::memchr(valueStart, '\r', length)) {
            p_ = start;
            return false;
        }
    }
    value = std::string_view(valueStart, static_cast<std::size_t>(valueEnd - valueStart));
    p_ = static_cast<const char*>(lt);
    if (!close(tag)) {
        p_ = start;
        return false;
    }
    return true;
}

void LayoutValues::clear() {
    values_.fill({});
    frage.clear();
    feld.clear();
    luecken.clear();
    abfrage.clear();
    feldname.clear();
    lueckeValues.clear();
    abfrageValues.clear();
}

const std::vector<std::string_view>& LayoutValues::list(Tag tag) const {
    switch (tag) {
    case Tag::frage:
        return frage;
    case Tag::feld:
        return feld;
    case Tag::luecken:
        return luecken;
    case Tag::abfrage:
        return abfrage;
    default:
        return feldname;
    }
}

bool parseAbfrageLayout(LayoutCursor& c, LayoutValues* out) {
    return simpleSequence(c, {Tag::zeit, Tag::gewusst}, out);
}

bool parseLueckeLayout(LayoutCursor& c, LayoutValues* out) {
    return simpleSequence(c, {Tag::start, Tag::end, Tag::verdecken}, out);
}

bool parseSeitenLayoutLayout(LayoutCursor& c, LayoutValues* out) {
    return simpleSequence(c,
                          {Tag::zoom, Tag::aussensplit, Tag::hoehe, Tag::weite, Tag::originX,
                           Tag::originY, Tag::innensplit, Tag::posX, Tag::posY},
                          out);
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
    auto layoutInto = [](std::string_view(&values)[9]) {
        return [&values](LayoutCursor& inner) {
            static constexpr Tag kOrder[] = {Tag::zoom,       Tag::aussensplit, Tag::hoehe,
                                             Tag::weite,      Tag::originX,     Tag::originY,
                                             Tag::innensplit, Tag::posX,        Tag::posY};
            for (int i = 0; i < 9; ++i)
                if (!inner.simple(kOrder[i], values[i]))
                    return false;
            return true;
        };
    };
    if (!c.nested(Tag::layoutVorne, out.values_[static_cast<std::size_t>(Tag::layoutVorne)],
                  layoutInto(out.layoutVorneValues)) ||
        !c.nested(Tag::layoutHinten, out.values_[static_cast<std::size_t>(Tag::layoutHinten)],
                  layoutInto(out.layoutHintenValues)) ||
        !simpleSequence(c, {Tag::kartePlugin, Tag::karteParam}, &out))
        return false;
    while (c.peekOpen(Tag::luecken)) {
        std::array<std::string_view, 3> gap;
        if (!c.nested(Tag::luecken, v, [&gap](LayoutCursor& inner) {
                return inner.simple(Tag::start, gap[0]) && inner.simple(Tag::end, gap[1]) &&
                       inner.simple(Tag::verdecken, gap[2]);
            }))
            return false;
        out.luecken.push_back(v);
        out.lueckeValues.push_back(gap);
    }
    while (c.peekOpen(Tag::abfrage)) {
        std::array<std::string_view, 2> answer;
        if (!c.nested(Tag::abfrage, v, [&answer](LayoutCursor& inner) {
                return inner.simple(Tag::zeit, answer[0]) && inner.simple(Tag::gewusst, answer[1]);
            }))
            return false;
        out.abfrage.push_back(v);
        out.abfrageValues.push_back(answer);
    }
    return true;
}

} // namespace vokabrix
