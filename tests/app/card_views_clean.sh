#!/bin/bash
# A card file open under a window manager: the toolkit prints no warning while
# the card views lay out cards of every arrangement (tiny, huge, empty and
# default layouts; picture, text, table, answer field), in a small
# window and in the window made larger for the first card. Each card is waited
# for on the screen (the window's picture changed and then stays the same),
# never for a fixed time. Usage: card_views_clean.sh <vokabrix> <layouts.lrn>
set -u
program=$1
cardfile=$2
source "$(dirname "$0")/desktop_session.sh"

mkdir -p "$work/config/vokabrix" "$work/start"
card_folder "$cardfile"
cards=$(grep -c '^<karte>' "$work/k/k.lrn")
cd "$work/start"

picture() { import -window "$window" rgb:- 2>/dev/null | md5sum; }

# Waits until the window shows something else than $1 and then holds still.
settled_after() {
  local last now
  for _ in $(seq 300); do
    now=$(picture)
    [ "$now" != "$1" ] && [ "$now" = "${last:-}" ] && { echo "$now"; return 0; }
    last=$now
    sleep 0.1
  done
  return 1
}

run() {
  : >"$work/app.log"
  XDG_CONFIG_HOME="$work/config" LANG=C "$program" "$work/k/k.lrn" >"$work/app.log" 2>&1 &
  app=$!
  pids+=($app)
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vokabrix: " | head -1)
  [ -n "$window" ] || fail "no window"
  activate "$window"
  shown=$(settled_after "") || fail "the window never settled"
  # The grid has the focus: each Down shows the next card; the last one
  # wraps to nothing more, so the first card is shown again with Home.
  for key in $(seq 2 "$cards" | sed "s/.*/Down/") ctrl+Home; do
    for _ in 1 2 3; do
      xdotool key "$key"
      if now=$(settled_after "$shown"); then break; fi
    done
    [ "$now" != "$shown" ] || fail "$key showed no other card"
    shown=$now
  done
  kill "$app"
  wait "$app" 2>/dev/null
  if grep -E "Gtk-(CRITICAL|WARNING)" "$work/app.log"; then
    fail "the toolkit warned while laying out the card views ($1)"
  fi
}

# A small window, as a user may have left it.
printf 'x=0\ny=0\nwidth=620\nheight=420\nmaximized=0\n' >"$work/config/vokabrix/Fenster.ini"
run "620 x 420"
# The first start with this card file: the window grows for the first card.
rm "$work/config/vokabrix/Fenster.ini"
run "made larger for the first card"
echo "card views laid out without toolkit warnings"
