#pragma once

// Layout faults of a window as the screen shows it: children outside their
// parent, siblings drawn over each other, texts cut.

#include <string>
#include <vector>

class wxWindow;

namespace vokabrix::test {

// Each shown child window of window, at any depth, must lie inside its
// parent's client area and must not overlap a shown sibling; a static text
// must have at least the size its label needs. One line per fault.
std::vector<std::string> layoutFaults(const wxWindow& window);

} // namespace vokabrix::test
