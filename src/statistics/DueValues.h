#pragma once

// The five due counts as the bar panels take them: due now, within a day,
// within two weeks, later, never asked.

#include "model/Kartei.h"

#include <cstdint>
#include <vector>

namespace vokabrix::statistics {

inline constexpr std::size_t kDueClasses = 5;

// Counts beyond the 32-bit range are cut to its largest value.
std::vector<std::int32_t> dueValues(const DueCounts& counts);

} // namespace vokabrix::statistics
