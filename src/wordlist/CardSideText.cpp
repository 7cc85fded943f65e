/*
 * Turns card text into UTF-8 with uniform line ends and derives a one-line key for a card's front,
 * from its table if that has text and otherwise from its text file by way of textFileAsUtf8.
 */
#include "wordlist/CardSideText.h"

#include "common/Cp1252.h"
#include "common/MediaFile.h"
#include "model/MediaPaths.h"

namespace vokabrix::wordlist {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view firstLine(std::string_view text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

std::string textFileAsUtf8(std::string_view bytes) {
    const bool marked = bytes.starts_with(kUtf8Mark);
    if (marked)
        bytes.remove_prefix(kUtf8Mark.size());
    const std::string text =
        marked || isValidUtf8(bytes) ? std::string(bytes) : cp1252ToUtf8(bytes);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR LF and a lone CR both become one LF, so "a\r\nb\r" ends up as "a\nb" once the loop
        // below has stripped the end.
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The result points into text and must not outlive it.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string frontKey(const Karte& card, const std::string& folder) {
    // A blank first table line counts as none; later table lines are not tried.
    if (!card.frage.empty() && !trimmed(card.frage.front()).empty())
        return cp1252ToUtf8(trimmed(card.frage.front()));
    if (card.textVorne.empty())
        return {};
    std::string bytes;
    if (!readMediaFile(resolveMediaPath(folder, card.textVorne).path, FileKind::Text, bytes))
        return {};
    const std::string text = textFileAsUtf8(bytes);
    // The inner trim skips leading blank lines, the outer one drops spaces before the line end:
    // "\n Haus \nx" gives "Haus".
    return std::string(trimmed(firstLine(trimmed(text))));
}

} // namespace vokabrix::wordlist
