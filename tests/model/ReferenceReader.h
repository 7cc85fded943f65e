#pragma once

// A deliberately plain card file reader built only on readTag and readTagList,
// searching the text again for every member. The real reader scans each record
// once; both must agree on every input.

#include "model/Kartei.h"

#include <string_view>

namespace vokabrix::test {

struct ReferenceResult {
    std::vector<Karte> cards;
    std::vector<Kartentyp> types;
    std::vector<Zuordnung> assignments;
    std::optional<std::int32_t> maxNumber;
    bool karteiZufall = false;
};

ReferenceResult referenceRead(std::string_view bytes, std::string_view prefix = {});

} // namespace vokabrix::test
