/*
 * Searches the value for the opening and closing form of each format tag and keeps the match
 * nearest the start; npos, the largest size, makes a failed search lose every comparison.
 */
#include "editing/core/FormatTags.h"

#include "model/TagScan.h"

namespace vokabrix::editing {

std::string formatTagIn(std::string_view value) {
    std::size_t best = std::string_view::npos;
    std::string found;
    for (std::size_t i = 0; i < kTagCount; ++i) {
        const std::string_view name = tagName(static_cast<Tag>(i));
        for (const std::string& tag :
             {"<" + std::string(name) + ">", "</" + std::string(name) + ">"}) {
            const std::size_t at = value.find(tag);
            if (at < best) {
                best = at;
                found = tag;
            }
        }
    }
    return found;
}

} // namespace vokabrix::editing
