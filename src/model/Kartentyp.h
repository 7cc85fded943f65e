#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vokabrix {

// A card type: a named list of fields. Card files may carry them; the program
// keeps them as read.
struct Kartentyp {
    std::vector<std::string> feldname;

    // The whole element, including the "kartentyp" tags, with no line end behind it.
    std::string toTagText() const;
    void appendTagText(std::string& out, std::string_view eol = "\n") const;
    void fromTagText(std::string_view text);

    friend bool operator==(const Kartentyp&, const Kartentyp&) = default;
};

// Gives the card at position kartennr of a file the card type at position typnr.
struct Zuordnung {
    std::int32_t kartennr = 0;
    std::int32_t typnr = 0;

    std::string toTagText() const;
    // Returns false when either number is missing; such an assignment changes no card.
    bool fromTagText(std::string_view text);

    friend bool operator==(const Zuordnung&, const Zuordnung&) = default;
};

} // namespace vokabrix
