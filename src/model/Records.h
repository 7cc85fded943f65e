#pragma once

// The small value records a card is made of: one answer, one cloze gap and the
// view layout of one side.

#include "common/Clock.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vokabrix {

// One answer of the time method.
struct Abfrage {
    Millis zeit = 0;
    std::int32_t gewusst = 0; // 100 known, 0 missed; anything above 0 counts as known

    bool known() const { return gewusst > 0; }

    std::string toTagText() const;
    void appendTagText(std::string& out, std::string_view eol = "\n") const;
    void fromTagText(std::string_view text);
    // From the values of its members' tags, in written order.
    void fromValues(std::string_view zeitValue, std::string_view gewusstValue);

    friend bool operator==(const Abfrage&, const Abfrage&) = default;
};

// One cloze gap: character positions [start, end) of the card's text.
struct Luecke {
    std::int32_t start = 0;
    std::int32_t end = 0;
    bool verdecken = false;

    std::string toTagText() const;
    void appendTagText(std::string& out, std::string_view eol = "\n") const;
    void fromTagText(std::string_view text);
    void fromValues(std::string_view startValue, std::string_view endValue,
                    std::string_view verdeckenValue);

    friend bool operator==(const Luecke&, const Luecke&) = default;
};

// How the card view shows one side.
struct SeitenLayout {
    std::int32_t originY = 0;
    std::int32_t originX = 0;
    double zoom = 1.0;
    std::int32_t hoehe = 600;
    std::int32_t weite = 400;
    std::int32_t posY = 0;
    std::int32_t innensplit = 200;
    std::int32_t posX = 0;
    std::int32_t aussensplit = 400;

    std::string toTagText() const;
    void appendTagText(std::string& out, std::string_view eol = "\n") const;
    // Members whose tags are missing (or empty) keep their defaults.
    void fromTagText(std::string_view text);
    // The nine values in written order: zoom, aussensplit, hoehe, weite, originX,
    // originY, innensplit, posX, posY.
    void fromValues(std::span<const std::string_view, 9> values);

    friend bool operator==(const SeitenLayout&, const SeitenLayout&) = default;
};

// Seconds as stored in a card file for an answer time: whole seconds, or -1 for
// a time before 1970.
std::int64_t storedSeconds(Millis zeit);

} // namespace vokabrix
