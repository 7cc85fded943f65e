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

bool LayoutCursor::literal(std::string_view s) {
    if (static_cast<std::size_t>(end_ - p_) < s.size() || std::memcmp(p_, s.data(), s.size()) != 0)
        return false;
    p_ += s.size();
    return true;
}

bool LayoutCursor::peekOpen(Tag tag) const {
    const std::string& s = tagTexts().open[static_cast<std::size_t>(tag)];
    return static_cast<std::size_t>(end_ - p_) >= s.size() &&
           std::memcmp(p_, s.data(), s.size()) == 0;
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
    value = std::string_view(p_, static_cast<std::size_t>(valueEnd - p_));
    p_ = valueEnd;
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
    auto layout = [](LayoutCursor& inner) { return parseSeitenLayoutLayout(inner, nullptr); };
    if (!c.nested(Tag::layoutVorne, out.values_[static_cast<std::size_t>(Tag::layoutVorne)],
                  layout) ||
        !c.nested(Tag::layoutHinten, out.values_[static_cast<std::size_t>(Tag::layoutHinten)],
                  layout) ||
        !simpleSequence(c, {Tag::kartePlugin, Tag::karteParam}, &out))
        return false;
    while (c.peekOpen(Tag::luecken)) {
        if (!c.nested(Tag::luecken, v,
                      [](LayoutCursor& inner) { return parseLueckeLayout(inner, nullptr); }))
            return false;
        out.luecken.push_back(v);
    }
    while (c.peekOpen(Tag::abfrage)) {
        if (!c.nested(Tag::abfrage, v,
                      [](LayoutCursor& inner) { return parseAbfrageLayout(inner, nullptr); }))
            return false;
        out.abfrage.push_back(v);
    }
    return true;
}

} // namespace vokabrix
