/*
 * Converts a card to and from its tag text and works out when it is due from its answers. Reading
 * first tries a strict parser for the layout as written and falls back to a general tag scan; both
 * results go through the same fillCard template, so a member added to the card has to be handled
 * in the writer and in fillCard. The due time is not stored: dueTimeOf derives it from the answer
 * history alone, which recordAnswer extends at the end.
 */
#include "model/Karte.h"

#include "model/CanonicalLayout.h"
#include "model/TagScan.h"
#include "model/Tags.h"

#include <type_traits>
#include <utility>

namespace vokabrix {

// Flags are written as 1 or 0. The members typ, nummer and the box counters are left out, so they
// do not survive a round trip through the text.
void Karte::appendTagText(std::string& out, std::string_view eol) const {
    appendTag(out, "bildVorne", bildVorne, eol);
    appendTag(out, "bildHinten", bildHinten, eol);
    appendTag(out, "metaVorne", metaVorne, eol);
    appendTag(out, "metaHinten", metaHinten, eol);
    appendTag(out, "soundVorne", soundVorne, eol);
    appendTag(out, "soundHinten", soundHinten, eol);
    appendTag(out, "textVorne", textVorne, eol);
    appendTag(out, "textHinten", textHinten, eol);
    appendTag(out, "name", name, eol);
    appendTag(out, "ueberschrift", ueberschrift, eol);
    appendIntTag(out, "schnell", schnell ? 1 : 0, eol);
    appendIntTag(out, "latex", latex ? 1 : 0, eol);
    appendIntTag(out, "latexHinten", latexHinten ? 1 : 0, eol);
    appendIntTag(out, "PruefeEingabe", PruefeEingabe ? 1 : 0, eol);
    for (const auto& f : frage)
        appendTag(out, "frage", f, eol);
    for (const auto& f : feld)
        appendTag(out, "feld", f, eol);

    // Nested records are written as the value of their tag.
    auto appendRecord = [&out, eol](std::string_view tag, const auto& record) {
        out += '<';
        out += tag;
        out += '>';
        out += eol;
        record.appendTagText(out, eol);
        out += eol;
        out += "</";
        out += tag;
        out += '>';
        out += eol;
    };
    appendRecord("layoutVorne", layoutVorne);
    appendRecord("layoutHinten", layoutHinten);
    appendTag(out, "kartePlugin", kartePlugin, eol);
    appendTag(out, "karteParam", karteParam, eol);
    for (const auto& l : luecken)
        appendRecord("luecken", l);
    for (const auto& a : abfrage)
        appendRecord("abfrage", a);
}

std::string Karte::toTagText() const {
    std::string out;
    appendTagText(out);
    return out;
}

namespace {

// Values is either LayoutValues or TagScan; both offer value and list, and only the nested records
// are read differently. Members that are not in the tag text, such as nummer and the box counters,
// keep what the card held before.
template <class Values> void fillCard(Karte& card, const Values& values, std::string_view prefix) {
    auto path = [&](Tag tag) {
        std::string_view v = values.value(tag);
        // An empty path means there is no such medium, so it must stay empty and not become
        // "prefix/".
        if (prefix.empty() || v.empty())
            return std::string(v);
        std::string p;
        p.reserve(prefix.size() + 1 + v.size());
        p.append(prefix).append("/").append(v);
        return p;
    };
    card.bildVorne = path(Tag::bildVorne);
    card.bildHinten = path(Tag::bildHinten);
    card.metaVorne = path(Tag::metaVorne);
    card.metaHinten = path(Tag::metaHinten);
    card.soundVorne = path(Tag::soundVorne);
    card.soundHinten = path(Tag::soundHinten);
    card.textVorne = path(Tag::textVorne);
    card.textHinten = path(Tag::textHinten);
    // Unlike the paths, the name takes the prefix even when it is empty itself: prefix "a" turns
    // "5" into "a5" and an empty name into "a".
    card.name = std::string(prefix) + std::string(values.value(Tag::name));
    card.ueberschrift = std::string(values.value(Tag::ueberschrift));
    card.kartePlugin = std::string(values.value(Tag::kartePlugin));
    card.karteParam = std::string(values.value(Tag::karteParam));
    card.schnell = parseInt(values.value(Tag::schnell)) != 0;
    card.latex = parseInt(values.value(Tag::latex)) != 0;
    card.latexHinten = parseInt(values.value(Tag::latexHinten)) != 0;
    card.PruefeEingabe = parseInt(values.value(Tag::PruefeEingabe)) != 0;

    card.frage.assign(values.list(Tag::frage).begin(), values.list(Tag::frage).end());
    card.feld.assign(values.list(Tag::feld).begin(), values.list(Tag::feld).end());

    if constexpr (std::is_same_v<Values, LayoutValues>) {
        // The written layout: nested members were found while checking it.
        card.layoutVorne.fromValues(values.layoutVorneValues);
        card.layoutHinten.fromValues(values.layoutHintenValues);
        card.luecken.clear();
        card.luecken.reserve(values.lueckeValues.size());
        for (const auto& gap : values.lueckeValues)
            card.luecken.emplace_back().fromValues(gap[0], gap[1], gap[2]);
        card.abfrage.clear();
        card.abfrage.reserve(values.abfrageValues.size());
        for (const auto& answer : values.abfrageValues)
            card.abfrage.emplace_back().fromValues(answer[0], answer[1]);
    } else {
        // Starting from a default layout keeps values of a reused card from showing through where
        // the text lacks a tag.
        card.layoutVorne = SeitenLayout{};
        card.layoutVorne.fromTagText(values.value(Tag::layoutVorne));
        card.layoutHinten = SeitenLayout{};
        card.layoutHinten.fromTagText(values.value(Tag::layoutHinten));

        card.luecken.clear();
        for (std::string_view v : values.list(Tag::luecken)) {
            // An empty tag stands for no record; without this check it would add a gap with
            // default values.
            if (v.empty())
                continue;
            card.luecken.emplace_back().fromTagText(v);
        }
        card.abfrage.clear();
        card.abfrage.reserve(values.list(Tag::abfrage).size());
        for (std::string_view v : values.list(Tag::abfrage)) {
            if (v.empty())
                continue;
            card.abfrage.emplace_back().fromTagText(v);
        }
    }
}

} // namespace

void Karte::fromTagText(std::string_view text, std::string_view prefix) {
    // Kept per thread so that its lists can reuse their memory from card to card when a whole file
    // is read.
    thread_local LayoutValues layout;
    LayoutCursor cursor(text);
    // Text left over after the layout also sends the card to the scan. The card is not touched
    // until both checks have passed, so a failed attempt leaves nothing half filled.
    if (parseKarteLayout(cursor, layout) && cursor.atEnd()) {
        fillCard(*this, layout, prefix);
        return;
    }
    TagScan scan(text,
                 {Tag::bildVorne, Tag::bildHinten, Tag::metaVorne, Tag::metaHinten, Tag::soundVorne,
                  Tag::soundHinten, Tag::textVorne, Tag::textHinten, Tag::name, Tag::ueberschrift,
                  Tag::schnell, Tag::latex, Tag::latexHinten, Tag::PruefeEingabe, Tag::layoutVorne,
                  Tag::layoutHinten, Tag::kartePlugin, Tag::karteParam},
                 {Tag::frage, Tag::feld, Tag::luecken, Tag::abfrage});
    fillCard(*this, scan, prefix);
}

// Answers must be added in order of time, since dueTimeOf takes the last entry as the newest.
void Karte::recordAnswer(bool known, Millis at) {
    abfrage.push_back({at, known ? 100 : 0});
}

// Length of the run of known answers at the end of the history: known, missed, known, known gives
// 2.
int Karte::vserie() const {
    int count = 0;
    for (const auto& a : abfrage)
        count = a.known() ? count + 1 : 0;
    return count;
}

// The wait after the newest answer is the time the current run of known answers has spanned, but
// at least the base interval for the run's length. Known at 0 and at 10 minutes gives a span of 10
// and a base of 15 minutes, so the card is due at 25 minutes. A newest answer that was missed
// gives 30 seconds.
Millis dueTimeOf(std::span<const Abfrage> abfrage, Millis now) {
    if (abfrage.empty())
        return addMillis(now, kBaseIntervals[0]);
    long long count = 0;
    Millis span = 0;
    for (std::size_t i = 0; i < abfrage.size(); ++i) {
        if (!abfrage[i].known()) {
            count = 0;
            span = 0;
            continue;
        }
        ++count;
        // The time since the previous answer counts even when that one was missed: missed at 0 and
        // known after 1 hour gives a span of 1 hour, so the card is due at 2 hours. The very first
        // answer has nothing before it and adds no span.
        if (i > 0)
            span = addMillis(span, subMillis(abfrage[i].zeit, abfrage[i - 1].zeit));
    }
    // Runs longer than five share the last base interval, which also keeps the index inside the
    // table.
    Millis base = kBaseIntervals[count > 5 ? 5 : count];
    Millis interval = span >= base ? span : base;
    return addMillis(abfrage.back().zeit, interval);
}

// Swaps what belongs to a side; latex is the front's partner of latexHinten. Name, heading, gaps
// and answers belong to the whole card and stay, so a reversed copy keeps the history.
void Karte::reverseSides() {
    using std::swap;
    swap(bildVorne, bildHinten);
    swap(metaVorne, metaHinten);
    swap(soundVorne, soundHinten);
    swap(textVorne, textHinten);
    swap(frage, feld);
    swap(layoutVorne, layoutHinten);
    swap(latex, latexHinten);
}

} // namespace vokabrix
