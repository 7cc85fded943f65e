/*
 * Flattens the due counts into a list whose order matters, because the bar charts pick each colour
 * by position.
 */
#include "statistics/DueValues.h"

#include <algorithm>
#include <limits>

namespace vokabrix::statistics {
namespace {
// Negative counts become 0.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}
} // namespace

std::vector<std::int32_t> dueValues(const DueCounts& c) {
    return {clamp32(c.dueNow), clamp32(c.withinDay), clamp32(c.withinTwoWeeks), clamp32(c.later),
            clamp32(c.neverAsked)};
}

} // namespace vokabrix::statistics
