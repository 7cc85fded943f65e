#pragma once

// Names and due counts of card files as they are stored on disk, for the
// overview of recently used card files.

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace vokabrix::statistics {

struct CardFileOverview {
    std::vector<wxString> names; // file names without folder and extension; with the folder
                                 // in brackets where two files share a name
    std::vector<std::vector<std::int32_t>> counts; // their five due counts
};

// Reads each path that names an existing file, in list order. Missing files,
// folders and files that cannot be read are left out without a message.
CardFileOverview collectOverview(const std::vector<wxString>& paths);

} // namespace vokabrix::statistics
