// Any bytes as a card file: no crash, no hang, and the same result as the plain
// reader that searches the text again for every member.

#include "ReferenceReader.h"
#include "model/Kartei.h"

#include <cstdlib>
#include <string_view>

using namespace vokabrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Kartei k;
    k.loadFromBytes(bytes, size % 2 ? "p" : "");

    auto ref = test::referenceRead(bytes, size % 2 ? "p" : "");
    if (ref.cards.size() != k.size() || ref.types != k.cardTypes() ||
        ref.assignments != k.assignments() || ref.karteiZufall != k.randomOrder() ||
        ref.maxNumber.value_or(0) != k.maxNumber())
        std::abort();
    for (std::size_t i = 0; i < k.size(); ++i) {
        Karte expected = ref.cards[i];
        expected.nummer = static_cast<int>(i);
        if (!(expected == k.cards()[i]))
            std::abort();
    }

    k.toBytes();
    k.dueCounts();
    return 0;
}
