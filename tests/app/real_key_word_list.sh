#!/bin/bash
# Real keys in "Wortliste importieren" on an X server with a window manager:
# the menu walked with F10 and Down, the file named in the file chooser,
# Escape in the import dialog imports nothing, Enter imports, Ctrl+S saves the
# cards. Waits for states (windows, files), never for a fixed time.
# Usage: real_key_word_list.sh <vokabrix> <card file to copy>
set -u
program=$1
cardfile=$2
source "$(dirname "$0")/desktop_session.sh"

printf 'Apfel\tapple\nBirne\tpear\n' >"$work/liste.txt"

fail() {
  echo "$1" >&2
  cat "$work/app.log" >&2
  exit 1
}
active() { xdotool getactivewindow getwindowname 2>/dev/null; }
# The active window's title is (a regular expression of) the given one.
activeIs() { active | grep -q "$1"; }
# Waits up to a second for the active window.
becomesActive() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    activeIs "$1" && return 0
    sleep 0.1
  done
  return 1
}

openCardFileCopy "$program" "$cardfile" || fail "no active window"

# Datei, then down to "Wortliste importieren…" (the ninth item that can be
# chosen while a card file with cards is open), then the list in the chooser.
# A key sent while the toolkit is still settling its focus can be lost: the
# menu is walked again when the chooser does not come.
openImportDialog() {
  local tries
  for tries in 1 2 3; do
    xdotool windowactivate "$window" 2>/dev/null
    xdotool key --clearmodifiers F10
    for _ in 1 2 3 4 5 6 7 8 9; do xdotool key --clearmodifiers Down; done
    xdotool key --clearmodifiers Return
    if waitfor activeIs "Wortliste, die importiert"; then
      # A "/" typed into the chooser opens its location field. The chooser
      # takes Return only once it has looked at the folder typed: Return is
      # pressed again while it is still there.
      xdotool type --delay 30 "$work/liste.txt"
      for _ in $(seq 20); do
        activeIs "Wortliste, die importiert" && xdotool key --clearmodifiers Return
        becomesActive "^Wortliste importieren$" && return 0
      done
      return 1
    fi
    xdotool key --clearmodifiers Escape Escape
  done
  return 1
}

# Escape closes the dialog: nothing is imported.
openImportDialog || fail "the import dialog did not open"
xdotool key --clearmodifiers Escape
waitfor sh -c "! xdotool search --onlyvisible --name '^Wortliste importieren$'" ||
  fail "Escape did not close the import dialog"
if ls "$work/k/texte/"*.txt >/dev/null 2>&1; then fail "Escape imported"; fi
echo "Escape closed the import dialog without importing"

# Enter takes the default button "Importieren"; the summary comes, Enter
# closes it; Ctrl+S saves the card file with the new cards.
openImportDialog || fail "the import dialog did not open again"
xdotool key --clearmodifiers Return
waitfor sh -c "ls '$work/k/texte/'*text2.txt | wc -l | grep -qx 2" || fail "Enter did not import"
# The summary: a message box over the main window, closed with Enter.
summaryShown() { ! activeIs "^Vokabrix: " && ! activeIs "^Wortliste importieren$"; }
waitfor summaryShown || fail "no summary"
xdotool key --clearmodifiers Return
waitfor activeIs "^Vokabrix: " || fail "the summary stayed"
saved=1
for _ in 1 2 3; do
  xdotool windowactivate "$window" 2>/dev/null
  xdotool key --clearmodifiers ctrl+s
  if waitfor grep -q "text2.txt" "$work/k/k.lrn"; then saved=0; break; fi
done
[ "$saved" -eq 0 ] || fail "Ctrl+S did not save the imported cards"
echo "Enter imported two cards, Ctrl+S saved them"
