# Sourced by the tests that need a desktop: starts an X server of its own and a
# window manager on it, exports DISPLAY, and gives a temporary folder ($work),
# waitfor, and clean-up of everything started (add PIDs to pids) on exit.

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits for a command to succeed, up to two minutes: a margin that a busy
# machine does not reach (a state that never comes fails all the same).
waitfor() {
  for _ in $(seq 1200); do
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

# Starts the program on a copy of a card file ($work/k/k.lrn, its own settings
# folder, output in $work/app.log) and waits until its window is active; the
# window's id is then in $window. Usage: openCardFileCopy <vokabrix> <card file>
openCardFileCopy() {
  mkdir -p "$work/k" "$work/config" "$work/start"
  cp "$2" "$work/k/k.lrn"
  (cd "$work/start" && XDG_CONFIG_HOME="$work/config" LANG=C exec "$1" "$work/k/k.lrn" \
    >"$work/app.log" 2>&1) &
  pids+=($!)
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vokabrix: " | head -1)
  [ -n "$window" ] || { echo "no window" >&2; return 1; }
  # The window manager may refuse an activation while the window is still
  # settling; ask again until the window is active.
  waitfor sh -c "xdotool windowactivate \"$window\"; [ \"\$(xdotool getactivewindow)\" = \"$window\" ]"
}
