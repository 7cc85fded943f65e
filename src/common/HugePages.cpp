/*
 * Shrinks the block inward to 2 MiB boundaries and hands the rest to madvise, whose result is
 * ignored.
 */
#include "common/HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace vokabrix {

void adviseHugePages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // A 5 MiB block starting at 3 MiB gives first = 4 MiB, last = 8 MiB.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    // A small block can put last below first, and the unsigned length would wrap.
    if (data == nullptr || last <= first)
        return;
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace vokabrix
