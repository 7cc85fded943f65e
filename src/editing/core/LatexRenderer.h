#pragma once

// Typesetting a card side's LaTeX text into a picture. The card entry reaches
// the typesetter only through this interface, so tests can put their own in.

#include <string>

namespace vokabrix::editing {

struct LatexJob {
    std::string folder; // the card file folder; every file below lies there
    std::string source; // the side's text, as its text file holds it
    std::string target; // the picture's file name below folder (UTF-8, "/")
};

struct LatexOutcome {
    bool ok = false;
    // What failed, in German (UTF-8), ready to show; empty on success.
    std::string error;
};

class LatexRenderer {
public:
    virtual ~LatexRenderer() = default;
    // Writes the picture to folder/target, or leaves it as it was and says why not.
    virtual LatexOutcome render(const LatexJob& job) = 0;
};

} // namespace vokabrix::editing
