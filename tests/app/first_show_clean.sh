#!/bin/bash
# The first start under a window manager: the main window opens at 600 x 400
# including its frame, and the toolkit prints no warning while laying it out.
# Waits for states (window manager, window, its size), never for a fixed time.
# Usage: first_show_clean.sh <vokabrix>
set -u
program=$1
source "$(dirname "$0")/desktop_session.sh"

mkdir -p "$work/config" "$work/start"
cd "$work/start"
XDG_CONFIG_HOME="$work/config" LANG=C "$program" >"$work/app.log" 2>&1 &
app=$!
pids+=($app)

window=$(timeout 120 xdotool search --sync --onlyvisible --name "^Vokabrix$" | head -1)
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
waitfor sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || exit 1

# Inner size plus the frame the window manager put around it.
outer() {
  local w h left right top bottom
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
    sed 's/.*= *//; s/,/ /g')
  echo "$((WIDTH + left + right))x$((HEIGHT + top + bottom))"
}
# The window manager may apply the size a moment after the frame: waited for
# as long as waitfor waits.
for _ in $(seq 1200); do
  [ "$(outer)" = 600x400 ] && break
  sleep 0.1
done
[ "$(outer)" = 600x400 ] || {
  echo "window is $(outer), not 600x400 with its frame" >&2
  exit 1
}

kill "$app"
wait "$app" 2>/dev/null
if grep -E "Gtk-(CRITICAL|WARNING)" "$work/app.log"; then
  echo "the toolkit warned while showing the window" >&2
  exit 1
fi
echo "first show clean at 600x400"
