#pragma once

// Large blocks of fresh memory are filled a page at a time, and every first
// touch of a 4 KiB page costs a trap into the kernel. Backed by 2 MiB pages, a
// block of 100 MB takes about fifty of them instead of 25,000.

#include <cstddef>

namespace vokabrix {

// Asks the kernel to back the whole 2 MiB pages inside [data, data + bytes)
// with huge pages where it can. Only a hint: memory and contents are the same
// either way, and nothing happens where the kernel does not take it.
void adviseHugePages(void* data, std::size_t bytes);

} // namespace vokabrix
