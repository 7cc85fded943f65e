#!/bin/bash
# Ctrl+S, Ctrl+O, Ctrl+Q and F1 typed as real keys on an X server with a window
# manager, from the states a user reaches: the welcome panel; right after
# "Neue Kartei anlegen" and a card entered with OK; the overview; after opening
# from the recent-file list; after accepting a recovery copy. (The focus in each
# card view is held by ShortcutsTest.RealKeys*.) Every step waits for a state
# (window, file), never for a fixed time. Usage: real_key_shortcuts.sh <vokabrix>
set -u
program=$1
source "$(dirname "$0")/desktop_session.sh"

mkdir -p "$work/config" "$work/start" "$work/k"
card="$work/k/k.lrn"
cd "$work/start"

start() {
  XDG_CONFIG_HOME="$work/config" LANG=C "$program" "$@" >>"$work/app.log" 2>&1 &
  app=$!
  pids+=($app)
}

# Presses a key until a condition holds: a key sent while the toolkit still
# settles the focus after a change can be lost (the file chooser's first
# Return often is), so it is pressed again after a while without effect.
press_until() {
  local key=$1
  shift
  for _ in $(seq 12); do
    xdotool key --clearmodifiers "$key"
    for _ in $(seq 100); do
      "$@" >/dev/null 2>&1 && return 0
      sleep 0.1
    done
  done
  fail "$key had no effect ($*)"
}

# A dialog opened by a key: it appears, is closed with close_key, and the main
# window is active again.
dialog_by_key() {
  local key=$1 title=$2 close_key=$3
  press_until "$key" has_window "$title"
  activate "$(window_named "$title")"
  press_until "$close_key" no_window "$title"
  waitfor sh -c "[ \"\$(xdotool getactivewindow)\" = $main ]" || fail "main window not active"
}

# Ctrl+S writes the card file (and a backup copy of the one before).
save_by_key() {
  if [ -e "$card" ]; then
    rm -f "$card.bak"
    press_until ctrl+s test -e "$card.bak"
  else
    press_until ctrl+s test -e "$card"
  fi
}

help_by_key() { dialog_by_key F1 "^(Hilfe|Message)$" Return; }

exit_by_key() {
  press_until ctrl+q sh -c "! kill -0 $app"
}

# Starts without a card file: F1 and Ctrl+O work on the start screen.
start_screen() {
  start
  main=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vokabrix$" | head -1)
  [ -n "$main" ] || fail "no main window"
  activate "$main"
  help_by_key
  dialog_by_key ctrl+o "^Wähle die Datei zum Laden aus:$" Escape
}

# --- First start: the welcome panel, then a new card file with one card.
start_screen
# The focus is on "Neue Kartei anlegen".
press_until Return has_window "^Wählen Sie einen Dateinamen"
chooser=$(window_named "^Wählen Sie einen Dateinamen")
activate "$chooser"
xdotool type --delay 50 "$card"
press_until Return has_window "^Vokabrix: "
activate "$main"
# "Karten" > "&Neue Karte(n) eingeben" through the menu bar.
menu_until "^Karteneingabe Neu2$" Right Right Down
activate "$(window_named "^Karteneingabe Neu2$")"
xdotool type --delay 50 "Hund"
xdotool key Tab
xdotool type --delay 50 "dog"
press_until alt+o no_window "^Karteneingabe Neu2$"
waitfor sh -c "[ \"\$(xdotool getactivewindow)\" = $main ]" || fail "main window not active"
save_by_key
grep -q "Hund" "$work/k/texte/1text1.txt" || fail "the card was not stored"
help_by_key
dialog_by_key ctrl+o "^Achtung!$" Escape
exit_by_key
echo "new card file: keys work"

# --- Second start: the overview, then the card file from the recent-file list.
start_screen
# "Datei", then up to its last item: the most recent card file.
menu_until "^Vokabrix: " Up
activate "$main"
save_by_key
help_by_key
dialog_by_key ctrl+o "^Achtung!$" Escape
exit_by_key
echo "recent file: keys work"

# --- Third start: a recovery copy newer than the card file, accepted.
cp "$card" "$card.wiederherstellung"
touch -d "+1 minute" "$card.wiederherstellung"
start "$card"
waitfor has_window "^Frage:$" || fail "no recovery question"
activate "$(window_named "^Frage:$")"
press_until Return no_window "^Frage:$"
main=$(window_named "^Vokabrix: ")
activate "$main"
save_by_key
help_by_key
exit_by_key
echo "recovery copy: keys work"
