#!/bin/bash
# The first start under a window manager: the main window opens at 600 x 400
# including its frame, and the toolkit prints no warning while laying it out.
# Waits for states (window manager, window, its size), never for a fixed time.
# Usage: first_show_clean.sh <vokabrix>
set -u
program=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 20 s for a command to succeed.
waitfor() {
  for _ in $(seq 200); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "timed out: $*" >&2
  return 1
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
waitfor test -s "$work/display" || exit 1
export DISPLAY=":$(head -1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
waitfor sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window" || exit 1

mkdir -p "$work/config" "$work/start"
cd "$work/start"
XDG_CONFIG_HOME="$work/config" LANG=C "$program" >"$work/app.log" 2>&1 &
app=$!
pids+=($app)

window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vokabrix$" | head -1)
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
for _ in $(seq 200); do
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
