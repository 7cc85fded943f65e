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

# x,y,width,height of a window with the frame the window manager put around
# it, once the frame is there.
frame_rect() {
  local x y width height left right top bottom
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/.*= *//; s/,/ /gp')
  [ -n "${bottom:-}" ] || return 1
  eval "$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\)/x=\1/p;
    s/^ *Absolute upper-left Y: *\(-*[0-9]*\)/y=\1/p; s/^ *Width: *\([0-9]*\)/width=\1/p;
    s/^ *Height: *\([0-9]*\)/height=\1/p')"
  echo "$((x - left)),$((y - top)),$((width + left + right)),$((height + top + bottom))"
}

# Ends the test with a message and what the program printed ($work/app.log).
fail() {
  echo "$*" >&2
  cat "$work/app.log" >&2 2>/dev/null
  exit 1
}

# Makes the window manager activate the window.
activate() {
  waitfor sh -c "xdotool windowactivate $1; [ \"\$(xdotool getactivewindow)\" = $1 ]" ||
    fail "could not activate window $1"
}

# A card file folder $work/k with the card file given, the picture
# bitmaps/bild.png and the forty-line text texte/text.txt its cards name.
card_folder() {
  mkdir -p "$work/k"/{bitmaps,metafiles,texte,klaenge}
  cp "$1" "$work/k/k.lrn"
  convert -size 300x200 xc:skyblue "$work/k/bitmaps/bild.png"
  for i in $(seq 40); do printf 'Zeile %d eines Textes\r\n' "$i"; done >"$work/k/texte/text.txt"
}

# The id of the visible window whose title matches (a regular expression).
window_named() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1
}

has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }

# Walks the menu bar with keys (F10 first) until a window with the title opens;
# keys sent while the menu still opens can be lost, so it starts over.
menu_until() {
  local title=$1
  shift
  for _ in 1 2 3; do
    xdotool key F10 "$@" Return
    if waitfor has_window "$title"; then return 0; fi
    xdotool key Escape Escape
  done
  fail "the menu did not open $title"
}
