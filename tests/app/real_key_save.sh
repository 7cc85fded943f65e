#!/bin/bash
# One real key press: Ctrl+S typed on an X server with a window manager saves
# the open card file. Waits for states (window, focus, backup file), never for
# a fixed time. Usage: real_key_save.sh <vokabrix> <card file to copy>
set -u
program=$1
cardfile=$2
source "$(dirname "$0")/desktop_session.sh"

mkdir -p "$work/k" "$work/config" "$work/start"
cp "$cardfile" "$work/k/k.lrn"
cd "$work/start"
XDG_CONFIG_HOME="$work/config" LANG=C "$program" "$work/k/k.lrn" >"$work/app.log" 2>&1 &
pids+=($!)

window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vokabrix: " | head -1)
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
# The window manager may refuse an activation while the window is still
# settling; ask again until the window is active.
waitfor sh -c "xdotool windowactivate \"$window\"; [ \"\$(xdotool getactivewindow)\" = \"$window\" ]" || exit 1

# "Speichern" leaves the backup copy beside the card file.
# A key sent while the toolkit is still settling its focus can be lost: press
# again (a second save is harmless) before calling it a failure.
saved=1
for _ in 1 2 3; do
  xdotool key --clearmodifiers ctrl+s
  if waitfor test -e "$work/k/k.lrn.bak"; then saved=0; break; fi
done
if [ "$saved" -ne 0 ]; then
  echo "Ctrl+S did not save" >&2
  cat "$work/app.log" >&2
  exit 1
fi
echo "saved by Ctrl+S"
