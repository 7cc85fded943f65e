/*
 * Walks the log line by line and stops at the first that opens with "! ", dropping a carriage
 * return; a last line without a line feed is still checked.
 */
#include "editing/core/LatexLog.h"

namespace vokabrix::editing {

std::string firstLatexError(std::string_view log) {
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string_view::npos)
            end = log.size();
        std::string_view line = log.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() >= 2 && line[0] == '!' && line[1] == ' ')
            return std::string(line);
        start = end + 1;
    }
    return {};
}

} // namespace vokabrix::editing
