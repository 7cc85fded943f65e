#pragma once

// Waiting for slow work (an outside program, an MP3 encoding) without freezing
// the windows.

#include <functional>

namespace vokabrix::gui {

// Runs work on a worker thread and a nested event loop on this one until it is
// done: windows repaint and timers tick, but every window is disabled so that no
// command starts in between. What the work throws is thrown here.
void waitKeepingWindowsAlive(const std::function<void()>& work);

} // namespace vokabrix::gui
