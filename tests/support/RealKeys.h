#pragma once

// Real key presses through the X server, for tests that need a window manager
// to give their windows the keyboard focus. They run only when asked:
// tests/support/real_keys.sh starts an X server with a window manager of its
// own and sets VOKABRIX_REAL_KEYS=1.

#include <functional>
#include <string>

class wxTopLevelWindow;
class wxWindow;

namespace vokabrix::test {

bool realKeysAvailable();

// Has the window manager activate the window and waits until the toolkit
// reports it active.
bool activate(wxTopLevelWindow& window);

// Gives target the keyboard focus inside its active top-level window and waits
// until the toolkit reports it there (a child of target counts).
bool focusInside(wxWindow& target);

// Sends one key as xdotool names it ("Return", "ctrl+s", "F1").
void pressKey(const std::string& key);

// Presses key until done holds; a key sent while the toolkit still settles a
// focus change can be lost. False when done never held.
bool pressKeyUntil(const std::string& key, const std::function<bool()>& done, int tries = 3);

} // namespace vokabrix::test
