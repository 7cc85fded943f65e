#!/bin/bash
# Under a window manager: the main window comes back at the size and position,
# frame included, where it was when the program ended with Ctrl+Q, and that
# placement lives in a file of its own beside Vokabrix.ini. Waits for states
# (window, size, process end), never for a fixed time.
# Usage: window_placement.sh <vokabrix>
set -u
program=$1
source "$(dirname "$0")/desktop_session.sh"

mkdir -p "$work/config" "$work/start"
cd "$work/start"

start() {
  XDG_CONFIG_HOME="$work/config" LANG=C "$program" >>"$work/app.log" 2>&1 &
  app=$!
  pids+=($app)
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vokabrix$" | head -1)
  [ -n "$window" ] || fail "no window"
  waitfor frame_rect "$window" || fail "no frame"
}

export -f frame_rect
outer() { frame_rect "$window"; }
is_outer() { [ "$(outer)" = "$1" ]; }

start
# Where a user would pull and drag it.
xdotool windowsize "$window" 780 520
waitfor sh -c "xdotool getwindowgeometry $window | grep -q 'Geometry: 780x520'" ||
  fail "the window was not resized"
xdotool windowmove "$window" 130 90
waitfor bash -c "frame_rect $window | grep -q '^130,90,'" || fail "the window was not moved"
placed=$(outer)

activate "$window"
for _ in 1 2 3; do
  xdotool key --clearmodifiers ctrl+q
  if waitfor sh -c "! kill -0 $app"; then break; fi
done
kill -0 "$app" 2>/dev/null && fail "Ctrl+Q did not end the program"

folder="$work/config/vokabrix"
[ -s "$folder/Fenster.ini" ] || fail "no Fenster.ini beside Vokabrix.ini"
if grep -v '^RecentFiles' "$folder/Vokabrix.ini" 2>/dev/null | grep -q .; then
  fail "Vokabrix.ini holds more than the recent files"
fi

start
for _ in $(seq 200); do
  is_outer "$placed" && break
  sleep 0.1
done
is_outer "$placed" || fail "the window came back at $(outer), not at $placed"
echo "the window came back at $placed"
