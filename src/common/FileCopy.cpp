/*
 * Copies a file by streaming it through one reused buffer of kPieceSize bytes into the atomic
 * writer, which is started only once the source has opened.
 */
#include "common/FileCopy.h"

#include "common/AtomicFile.h"
#include "common/FilePieces.h"

#include <memory>

namespace vokabrix {

bool copyFileAtomically(const std::string& from, const std::string& to) {
    FilePieces file;
    if (!file.open(from))
        return false;
    auto buffer = std::make_unique_for_overwrite<char[]>(FilePieces::kPieceSize);
    return writeFileAtomically(to, [&](const AtomicSink& sink) {
        for (;;) {
            const long n = file.read(buffer.get(), FilePieces::kPieceSize);
            // A read error must fail the callback, or a shortened copy would count as complete.
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!sink(std::string_view(buffer.get(), static_cast<std::size_t>(n))))
                return false;
        }
    });
}

} // namespace vokabrix
