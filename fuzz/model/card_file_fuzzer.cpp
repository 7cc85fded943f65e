// Any bytes as a card file: no crash, no hang, and the same result as the plain
// reader that searches the text again for every member. The bytes are also read
// as a file, in two parts on two threads, which must give the same again.

#include "ReferenceReader.h"
#include "model/Kartei.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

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

    // The same bytes from a file in memory, every file read in two parts.
    static const int fd = [] {
        Kartei::setTwoPartMinimum(0);
        return ::memfd_create("card_file_fuzzer", MFD_CLOEXEC);
    }();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    Kartei fromFile;
    if (!fromFile.load(path, size % 2 ? "p" : "") || fromFile.cards() != k.cards() ||
        fromFile.cardTypes() != k.cardTypes() || fromFile.assignments() != k.assignments() ||
        fromFile.maxNumber() != k.maxNumber() || fromFile.randomOrder() != k.randomOrder())
        std::abort();
    const auto counts = Kartei::dueCountsOfFile(path);
    if (!counts || !(*counts == k.dueCounts()))
        std::abort();

    k.toBytes();
    k.dueCounts();
    return 0;
}
