#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vokabrix {

// Writes a file so that the previous version survives any failure: the bytes go
// to a temporary file beside the target, every write is checked, the data is
// flushed (and synced unless told otherwise) and only then renamed over the target.
struct AtomicWriteOptions {
    bool sync = true;
};

bool writeFileAtomically(const std::string& path, std::string_view bytes,
                         AtomicWriteOptions options = {});

// The same for a file made piece by piece: produce hands each piece to the sink
// (which returns false when writing failed) and returns false to give up.
using AtomicSink = std::function<bool(std::string_view piece)>;
bool writeFileAtomically(const std::string& path,
                         const std::function<bool(const AtomicSink& sink)>& produce,
                         AtomicWriteOptions options = {});

// Reads a whole file. Returns false (leaving out untouched) when it cannot be read.
bool readWholeFile(const std::string& path, std::string& out);

} // namespace vokabrix
