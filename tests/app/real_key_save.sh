#!/bin/bash
# One real key press: Ctrl+S typed on an X server with a window manager saves
# the open card file. Waits for states (window, focus, backup file), never for
# a fixed time. Usage: real_key_save.sh <vokabrix> <card file to copy>
set -u
program=$1
cardfile=$2
source "$(dirname "$0")/desktop_session.sh"

openCardFileCopy "$program" "$cardfile" || exit 1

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
