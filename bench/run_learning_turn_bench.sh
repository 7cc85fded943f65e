#!/usr/bin/env bash
# The learning turn of the running program under a window manager (openbox on
# Xvfb): the program opens a card file, the menu starts "Lernen nach der
# Zeitmethode" with keys, and learning_turn_keys presses Alt+U and Alt+G on the
# dialogs and measures until the next dialog is mapped and painted, beside the
# CPU time of the program, the X server and the window manager.
# usage: bench/run_learning_turn_bench.sh [BUILD_DIR] [WORK_DIR]
# With BEFORE_BUILD set to another build folder (or BEFORE_PROGRAM to an older
# vokabrix), that program is measured in the same run. CARD_FILES lists the
# card files (default: the seven cards with picture and text of
# tests/data/layouts.lrn, repeated until every turn has a new card, and 100,000
# dictionary cards made by bench/make_trans_cards.py); TURNS the turns per
# benchmark (default 30).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
data="${2:-/tmp/vokabrix-card-bench}"
keys="$build/bench/app/learning_turn_keys"
programs=("$build/src/app/vokabrix")
names=(after)
if [ -n "${BEFORE_BUILD:-}" ]; then BEFORE_PROGRAM="${BEFORE_PROGRAM:-$BEFORE_BUILD/src/app/vokabrix}"; fi
if [ -n "${BEFORE_PROGRAM:-}" ]; then
  programs=("$BEFORE_PROGRAM" "${programs[@]}")
  names=(before "${names[@]}")
fi

mkdir -p "$data"
turns=${TURNS:-30}
export TURNS=$turns

# A card file with the cards of $1 repeated until there are at least $2 (a
# card answered "Gewusst" is not due again during the run).
repeat_cards() {
  python3 - "$1" "$2" "$3" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
first = data.index(b"<karte>")
end = data.rindex(b"</karte>\r\n") + len(b"</karte>\r\n")
cards = data[first:end]
count = cards.count(b"<karte>")
times = max(1, -(-int(sys.argv[2]) // count))
tail = data[end:]
at = tail.find(b"<maxNumber>")
if at >= 0:
    close = tail.index(b"</maxNumber>")
    tail = tail[:at] + b"<maxNumber>\r\n" + str(count * times).encode() + tail[close:]
open(sys.argv[3], "wb").write(data[:first] + cards * times + tail)
PY
}
if [ -z "${CARD_FILES:-}" ]; then
  if [ ! -s "$data/trans100000.lrn" ]; then
    if ! dpkg-query -W -f='${Status}' trans-de-en 2>/dev/null | grep -q "install ok installed"; then
      SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
      $SUDO apt-get install -y -qq --no-install-recommends trans-de-en
    fi
    python3 "$here/make_trans_cards.py" 100000 "$data/trans100000.lrn"
  fi
  repeat_cards "$here/../tests/data/layouts.lrn" $((2 * turns + 10)) "$data/layouts-turns.lrn"
  CARD_FILES="$data/layouts-turns.lrn $data/trans100000.lrn"
fi

# The X server, the window manager, waitfor, card_folder and menu_until.
source "$here/../tests/app/desktop_session.sh"
xserver_pid=${pids[0]}
wm_pid=${pids[1]}

for cardfile in $CARD_FILES; do
  for which in "${!programs[@]}"; do
    program=${programs[$which]}
    rm -rf "$work/k" "$work/config"
    card_folder "$cardfile"
    # A text cursor that blinks would paint on its own while a turn is measured.
    mkdir -p "$work/config/gtk-3.0" "$work/start"
    printf '[Settings]\ngtk-cursor-blink=false\n' >"$work/config/gtk-3.0/settings.ini"
    (cd "$work/start" && XDG_CONFIG_HOME="$work/config" LANG=C exec "$program" "$work/k/k.lrn" \
      >"$work/app.log" 2>&1) &
    app_pid=$!
    main=$(timeout 60 xdotool search --sync --onlyvisible --name "^Vokabrix: " | head -1)
    [ -n "$main" ] || fail "no main window"
    activate "$main"
    # "Lernen" > "Lernen nach der Zeitmethode".
    menu_until "^Vorderseite:" Right Right Right Down Down Down
    echo "== ${names[$which]}: $(basename "$cardfile") ($(grep -c '^<karte>' "$cardfile") cards)"
    VOKABRIX_PID=$app_pid XSERVER_PID=$xserver_pid WM_PID=$wm_pid "$keys" \
      --benchmark_counters_tabular=true
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
  done
done
