#!/bin/bash
# Under a window manager: "Durchblättern" shows every card in a dialog whose
# frame starts at the top-left corner of the screen, while its size follows
# each card's layouts. Each card is waited for (a new dialog with its frame),
# never for a fixed time. Usage: browse_position.sh <vokabrix> <layouts.lrn>
set -u
program=$1
cardfile=$2
source "$(dirname "$0")/desktop_session.sh"

mkdir -p "$work/config" "$work/start"
card_folder "$cardfile"
cards=$(grep -c '^<karte>' "$work/k/k.lrn")
cd "$work/start"
export -f frame_rect

XDG_CONFIG_HOME="$work/config" LANG=C "$program" "$work/k/k.lrn" >"$work/app.log" 2>&1 &
pids+=($!)
main=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vokabrix: " | head -1)
[ -n "$main" ] || fail "no main window"
activate "$main"

browser() { window_named "^Karten durchbl"; }
# "Lernen" > "Durchblättern".
menu_until "^Karten durchbl" Right Right Right Down

previous=""
sizes=""
for card in $(seq "$cards"); do
  waitfor sh -c "d=\$(xdotool search --onlyvisible --name '^Karten durchbl' | head -1);
    [ -n \"\$d\" ] && [ \"\$d\" != \"$previous\" ]" || fail "no dialog for card $card"
  dialog=$(browser)
  # Where the frame settles: the window manager places it, the dialog moves it.
  waitfor bash -c "frame_rect $dialog | grep -q '^0,0,'" ||
    fail "card $card: the frame stands at $(frame_rect "$dialog"), not at the corner"
  sizes="$sizes $(frame_rect "$dialog" | cut -d, -f3,4)"
  previous=$dialog
  # Enter presses ">>&>".
  activate "$dialog"
  xdotool key Return
done
distinct=$(echo "$sizes" | tr ' ' '\n' | grep . | sort -u | wc -l)
[ "$distinct" -gt 2 ] || fail "the dialog kept one size for every card:$sizes"
echo "every card's dialog at the corner; sizes:$sizes"
