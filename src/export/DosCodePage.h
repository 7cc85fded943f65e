#pragma once

// Entry names of zip archives made on the old platform are in its DOS code
// page (850 on German systems, a superset of 437's letters).

#include <string>
#include <string_view>

namespace vokabrix {

// Code page 850 bytes as UTF-8.
std::string dosToUtf8(std::string_view bytes);

} // namespace vokabrix
