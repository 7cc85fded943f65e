#!/bin/bash
# Real keys for "Kartei prüfen…" on an X server with a window manager: F10 and
# the arrow keys reach the item, Return runs it, the report's mnemonic Alt+U
# moves the unused files after Return in the question, and Escape closes the
# report. Waits for states, never for a fixed time.
# Usage: real_key_check.sh <vokabrix> <card file to copy>
set -u
program=$1
cardfile=$2
source "$(dirname "$0")/desktop_session.sh"

mkdir -p "$work/k/bitmaps" "$work/k/metafiles" "$work/k/texte" "$work/k/klaenge" \
         "$work/config" "$work/start"
cp "$cardfile" "$work/k/k.lrn"
echo "This is pdfTeX" > "$work/k/default.log"
cd "$work/start"
XDG_CONFIG_HOME="$work/config" LANG=C "$program" "$work/k/k.lrn" >"$work/app.log" 2>&1 &
pids+=($!)

window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vokabrix: " | head -1)
[ -n "$window" ] || { echo "no window" >&2; cat "$work/app.log" >&2; exit 1; }
waitfor sh -c "xdotool windowactivate \"$window\"; [ \"\$(xdotool getactivewindow)\" = \"$window\" ]" || exit 1

report_shown() { xdotool search --onlyvisible --name "^Kartei prüfen$" >/dev/null 2>&1; }

# "Datei" opens at its first item; going up wraps to the one recent file,
# then "Ende", then "Kartei prüfen…". Keys sent while the toolkit still
# settles can be lost: the menu is closed and walked again.
opened=1
for _ in 1 2 3; do
  xdotool key --delay 200 F10 Up Up Up Return
  if waitfor report_shown; then opened=0; break; fi
  xdotool key Escape Escape
done
[ "$opened" -eq 0 ] || { echo "the report did not open" >&2; cat "$work/app.log" >&2; exit 1; }
report=$(xdotool search --onlyvisible --name "^Kartei prüfen$" | head -1)
waitfor sh -c "xdotool windowactivate \"$report\"; [ \"\$(xdotool getactivewindow)\" = \"$report\" ]" || exit 1

# Alt+U: "Unbenutzte Dateien verschieben" asks; Return answers Yes.
moved=1
for _ in 1 2 3; do
  xdotool key --clearmodifiers alt+u
  if waitfor xdotool search --onlyvisible --name "^Frage:$"; then
    question=$(xdotool search --onlyvisible --name "^Frage:$" | head -1)
    waitfor sh -c "xdotool windowactivate \"$question\"; [ \"\$(xdotool getactivewindow)\" = \"$question\" ]"
    xdotool key Return
    if waitfor sh -c "ls \"$work\"/k/unbenutzt-*/default.log"; then moved=0; break; fi
  fi
done
[ "$moved" -eq 0 ] || { echo "Alt+U and Return did not move the leftover" >&2; exit 1; }
[ ! -e "$work/k/default.log" ] || { echo "the leftover is still there" >&2; exit 1; }

# The report stays, refreshed; Escape closes it.
waitfor report_shown || { echo "the report is gone" >&2; exit 1; }
report=$(xdotool search --onlyvisible --name "^Kartei prüfen$" | head -1)
waitfor sh -c "xdotool windowactivate \"$report\"; [ \"\$(xdotool getactivewindow)\" = \"$report\" ]" || exit 1
closed=1
for _ in 1 2 3; do
  xdotool key Escape
  if waitfor sh -c "! xdotool search --onlyvisible --name '^Kartei prüfen$'"; then closed=0; break; fi
done
[ "$closed" -eq 0 ] || { echo "Escape did not close the report" >&2; xdotool search --onlyvisible --name "." getwindowname %@ >&2; xdotool getactivewindow getwindowname >&2; exit 1; }
cmp -s "$cardfile" "$work/k/k.lrn" || { echo "the card file changed" >&2; exit 1; }
echo "checked and moved by keys"
