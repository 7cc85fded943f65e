/*
 * Replaces out-of-range font-size values in SVG text, in one pass from front to back.
 */
#include "editing/metafile/SvgSanitize.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vokabrix::metafile {

std::string clampFontSizes(std::string svg, double maxSize) {
    static const std::string attribute = "font-size=\"";
    std::size_t at = 0;
    while ((at = svg.find(attribute, at)) != std::string::npos) {
        const std::size_t from = at + attribute.size();
        const std::size_t to = svg.find('"', from);
        if (to == std::string::npos)
            break;
        const std::string text = svg.substr(from, to - from);
        char* end = nullptr;
        double size = std::strtod(text.c_str(), &end);
        // The whole value must be a number: "12px" stops strtod at the p and becomes 0.0000.
        const bool number = end && *end == '\0' && !text.empty();
        double clamped = size;
        if (!number || !std::isfinite(size) || size < 0)
            clamped = 0;
        else if (size > maxSize)
            clamped = maxSize;
        if (!number || clamped != size) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.4f", clamped);
            svg.replace(from, to - from, buffer);
        }
        // The closing quote is searched again because the replacement may have moved it: -3
        // becomes 0.0000, four characters longer.
        at = svg.find('"', from) + 1;
    }
    return svg;
}

} // namespace vokabrix::metafile
