#!/bin/bash
# Makes the pictures of the user guide (data/doc/bilder/*.png) from the program
# itself: starts it on a virtual X server with a window manager, opens its
# windows with real keys as a user would, and takes each window with its frame.
# The example card file is written here, with answer times relative to now, so
# that the statistics show every class.
#
# Usage: scripts/guide-screenshots.sh [vokabrix] [output folder]
#   defaults: build/src/app/vokabrix, data/doc/bilder
# Needs Xvfb, openbox, xdotool and ImageMagick (scripts/install-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/src/app/vokabrix}")
out=$(realpath -m "${2:-$root/data/doc/bilder}")
[ -x "$program" ] || { echo "no program at $program (build first)" >&2; exit 1; }
mkdir -p "$out"

source "$root/tests/app/desktop_session.sh"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0" "$work/start"
# A caret that does not blink lets the screen come to rest for each picture.
printf '[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n' \
  >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"

# --- the example card file ---------------------------------------------------

now=$(date +%s)
hour=3600
day=86400

# A Windows-1252 text file with CR LF line ends, from UTF-8 text.
cp1252() { printf '%s\r\n' "$2" | iconv -f UTF-8 -t CP1252 >"$1"; }

# A card file folder; card() writes into the last one made.
card_file_folder() {
  cards="$work/Karteien/$1"
  mkdir -p "$cards"/{bitmaps,metafiles,texte,klaenge}
}

card_file_folder Englisch
# A small drawing of a house for the first card.
convert -size 300x200 xc:'#dff1ff' \
  -fill '#6aa84f' -draw 'rectangle 0,160 300,200' \
  -fill '#f3e3c3' -stroke '#7a5230' -strokewidth 3 -draw 'rectangle 80,90 220,170' \
  -fill '#c0392b' -draw 'polygon 65,92 150,30 235,92' \
  -fill '#8e5b34' -draw 'rectangle 135,120 165,170' \
  -fill '#9fd3ff' -draw 'rectangle 95,105 122,130' -draw 'rectangle 180,105 207,130' \
  "$cards/bitmaps/1bild1.png"

# card NUMBER HEADING FRONT BACK [PICTURE] [TYPED] [ANSWERS...]
# ANSWERS are "seconds-ago:100" (known) or "seconds-ago:0" (missed), oldest first.
card() {
  local n=$1 heading=$2 front=$3 back=$4 picture=${5:-} typed=${6:-0}
  shift 6
  cp1252 "$cards/texte/${n}text1.txt" "$front"
  cp1252 "$cards/texte/${n}text2.txt" "$back"
  local frage="" feld="" height=300 split=999 inner=200 zoom=1
  if [ -n "$picture" ]; then
    frage="<frage>Mehrzahl:</frage>"
    feld="<feld>houses</feld>"
    height=380 split=270 inner=130 zoom=0.6
  fi
  printf '<karte>\n<bildVorne>%s</bildVorne>\n' "$picture"
  printf '<textVorne>texte/%stext1.txt</textVorne>\n<textHinten>texte/%stext2.txt</textHinten>\n' "$n" "$n"
  printf '<name>%s</name>\n<ueberschrift>%s</ueberschrift>\n' "$n" "$heading"
  printf '<schnell>0</schnell>\n<latex>0</latex>\n<latexHinten>0</latexHinten>\n'
  printf '<PruefeEingabe>%s</PruefeEingabe>\n%s%s\n' "$typed" "$frage" "$feld"
  for side in Vorne Hinten; do
    printf '<layout%s><zoom>%s</zoom><aussensplit>%s</aussensplit><hoehe>%s</hoehe>' \
      "$side" "$zoom" "$split" "$height"
    printf '<weite>360</weite><originX>0</originX><originY>0</originY><innensplit>%s</innensplit>' "$inner"
    printf '<posX>0</posX><posY>0</posY></layout%s>\n' "$side"
  done
  local answer
  for answer in "$@"; do
    printf '<abfrage><zeit>%s</zeit><gewusst>%s</gewusst></abfrage>\n' \
      "$((now - ${answer%%:*}))" "${answer##*:}"
  done
  printf '</karte>\n'
}

{
  card 1 Wohnen "das Haus" "the house" bitmaps/1bild1.png 0 \
    $((40 * day)):100 $((20 * day)):100 $((1 * day)):100
  card 2 Tiere "die Katze" "the cat" "" 1 $((3 * day)):100 $((1 * hour)):0
  card 3 Tiere "der Hund" "the dog" "" 0 $((10 * hour)):100 $((6 * hour)):100 $((2 * hour)):100
  card 4 Wohnen "das Fenster" "the window" "" 0 $((6 * day)):100 $((4 * day)):100 $((2 * day)):100
  card 5 Wohnen "die Tür" "the door" "" 0
  card 6 Wohnen "der Tisch" "the table" "" 0
  card 7 Tiere "das Pferd" "the horse" "" 0 $((3 * day)):100
  card 8 Farben "rot" "red" "" 0
  printf '<maxNumber>\n8</maxNumber><karteiZufall>0</karteiZufall>\n'
} | sed 's/$/\r/' | iconv -f UTF-8 -t CP1252 >"$cards/Englisch.lrn"
english="$cards/Englisch.lrn"

# A second card file, for the overview of the recent card files.
card_file_folder Latein
{
  card 1 Verben "lieben" "amare" "" 0 $((30 * day)):100 $((10 * day)):100 $((2 * day)):100
  card 2 Verben "sehen" "videre" "" 0 $((5 * day)):100 $((2 * hour)):0
  card 3 Verben "hören" "audire" "" 0
  card 4 Verben "kommen" "venire" "" 0
  printf '<maxNumber>\n4</maxNumber><karteiZufall>0</karteiZufall>\n'
} | sed 's/$/\r/' | iconv -f UTF-8 -t CP1252 >"$cards/Latein.lrn"
latin="$cards/Latein.lrn"

# --- driving the windows -----------------------------------------------------

# The newest visible window whose title matches the pattern, waited for.
window_named() {
  local id=""
  # A search fails when a window it looks at goes meanwhile: search again.
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -z "$id" ]; then
    import -window root "${TMPDIR:-/tmp}/guide-screenshots-failure.png"
    echo "no window \"$1\"; the screen: ${TMPDIR:-/tmp}/guide-screenshots-failure.png" >&2
    exit 1
  fi
  echo "$id"
}

# Gives the window the focus (the window manager may refuse while it settles).
activate() {
  waitfor sh -c "xdotool windowactivate $1; [ \"\$(xdotool getactivewindow)\" = $1 ]" || exit 1
}

# Waits until the screen no longer changes: the windows have painted.
settle() {
  local before="" now
  for _ in $(seq 100); do
    now=$(import -window root rgb:- | md5sum)
    [ "$now" = "$before" ] && return 0
    before=$now
    sleep 0.1
  done
  echo "the screen did not settle" >&2
}

# Takes the window with its frame into NAME.png; only its top-left WxH part
# when given (an open menu).
shot() {
  local name=$1 id=$2 part=${3:-} info x y w h left right top bottom
  settle
  info=$(xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,/ /g')
  [ -n "$part" ] || part="$((w + left + right))x$((h + top + bottom))"
  import -window root -crop "$part+$((x - left))+$((y - top))" +repage -strip "$out/$name.png"
  echo "$out/$name.png"
}

# Whether a menu of the program is open (menus are override-redirect windows).
menu_open() {
  local w info
  for w in $(xdotool search --onlyvisible --classname vokabrix 2>/dev/null); do
    info=$(xwininfo -id "$w")
    grep -q "Override Redirect State: yes" <<<"$info" && return 0
  done
  return 1
}

# WxH from the top-left corner of window ID's frame to the bottom-right corner
# of the open menu: the part of the screen that shows the window's menu bar and
# the whole menu.
menu_part() {
  local w info x y width height right=0 bottom=0 frame
  for w in $(xdotool search --onlyvisible --classname vokabrix 2>/dev/null); do
    info=$(xwininfo -id "$w")
    grep -q "Override Redirect State: yes" <<<"$info" || continue
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    [ $((x + width)) -gt "$right" ] && right=$((x + width))
    [ $((y + height)) -gt "$bottom" ] && bottom=$((y + height))
  done
  frame=$(frame_rect "$1")
  IFS=, read -r x y _ _ <<<"$frame"
  echo "$((right - x + 8))x$((bottom - y + 8))"
}

# Runs the highlighted menu item. The toolkit may let a Return pass right after
# a menu opened; it is pressed again only while the menu is still open.
run_item() {
  settle
  for _ in 1 2 3 4 5; do
    xdotool key Return
    for _ in $(seq 10); do
      menu_open || return 0
      sleep 0.1
    done
  done
  echo "the menu item did not run" >&2
  exit 1
}

# Opens menu number MENU (0 = "Datei") of the active window and runs its
# ITEM-th enabled item (1 = the first); without ITEM the menu stays open. Each
# key waits until the screen shows what the one before did.
menu() {
  # Right on a submenu item opens the submenu, so the menus behind
  # "Einstellungen" are reached leftwards, round from "Datei".
  local key=Right steps=$1
  [ "$1" -gt 4 ] && key=Left steps=$((7 - $1))
  xdotool key --clearmodifiers F10
  settle
  for _ in $(seq "$steps"); do
    xdotool key "$key"
    settle
  done
  if [ -n "${2:-}" ]; then
    # Down goes into the menu (the menu bar takes no Home), Home to its first item.
    xdotool key Down
    settle
    xdotool key Home
    settle
    for _ in $(seq 2 "$2"); do
      xdotool key Down
      settle
    done
    run_item
  fi
}

# Waits until the window shows the colour (#RRGGBB), e.g. the due bar's red
# after the first refresh; fails when it never does (the picture would not
# show what the guide says).
wait_for_colour() {
  local id=$1 colour=$2 colours
  for _ in $(seq 100); do
    colours=$(import -window "$id" miff:- | convert - -depth 8 -unique-colors txt:-)
    grep -qi "$colour" <<<"$colours" && return 0
    sleep 0.1
  done
  echo "the window never showed $colour" >&2
  return 1
}

app=""
start_program() {
  (cd "$work/start" && exec "$program" "$@" >>"$work/app.log" 2>&1) &
  app=$!
}

stop_program() {
  [ -n "$app" ] || return 0
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
}
trap 'stop_program; cleanup' EXIT

# --- the pictures ------------------------------------------------------------

# The pointer out of the way, so that no tooltip covers a window.
xdotool mousemove 1279 1023

# The first start: the welcome.
start_program
main=$(window_named '^Vokabrix$')
activate "$main"
shot start "$main"
stop_program

# A later start: the recent card files with their due counts.
mkdir -p "$XDG_CONFIG_HOME/vokabrix"
printf 'RecentFiles0=%s\nRecentFiles1=%s\n' "$english" "$latin" >"$XDG_CONFIG_HOME/vokabrix/Vokabrix.ini"
start_program
main=$(window_named '^Vokabrix$')
activate "$main"
wait_for_colour "$main" '#FF0000'
shot uebersicht "$main"
stop_program

# The card file open, its first card shown.
start_program "$english"
main=$(window_named '^Vokabrix: ')
xdotool windowsize --sync "$main" 1000 820
xdotool windowmove --sync "$main" 0 0
activate "$main"
wait_for_colour "$main" '#FF0000'
# The first card once more, now that the views have their size.
xdotool key Down
settle
xdotool key Up
shot hauptfenster "$main"

# The "Datei" menu.
menu 0
shot menu-datei "$main" "$(menu_part "$main")"
xdotool key Escape Escape
settle

# The statistics of the time method.
menu 5 1
stats=$(window_named '^bla$')
shot statistik "$stats"
xdotool windowactivate --sync "$stats" key alt+F4
activate "$main"

# A learning run by the time method: the card with a typed answer comes first.
menu 3 3
front=$(window_named '^Vorderseite:')
activate "$front"
xdotool type --delay 50 "the kat"
shot vorderseite "$front"
xdotool key alt+u
back=$(window_named '^R.*ckseite:')
shot rueckseite "$back"
xdotool key Escape
activate "$main"

# Browsing: Enter shows the second card, a plain one; back on the first card,
# the card entry of the card shown.
menu 3 1
browse=$(window_named '^Karten durch')
activate "$browse"
# Each card comes in a dialog of its own.
xdotool key Return
settle
browse=$(window_named '^Karten durch')
shot durchblaettern "$browse"
xdotool key alt+less
settle
browse=$(window_named '^Karten durch')
activate "$browse"
xdotool key alt+b
entry=$(window_named '^Karteneingabe Neu2$')
xdotool windowsize --sync "$entry" 1100 760
activate "$entry"
shot karteneingabe "$entry"
xdotool key Escape
browse=$(window_named '^Karten durch')
activate "$browse"
xdotool key Escape
activate "$main"

# A cloze text with one gap.
menu 2 2
cloze=$(window_named '^Neue L.*ckentextkarte$')
activate "$cloze"
xdotool type --delay 30 "Sprichwort"
# Tab goes from the heading into the text panel's text.
xdotool key Tab
xdotool type --delay 30 "Wer A sagt, muss auch B sagen."
# "auch B" becomes the gap.
xdotool key End Left Left Left Left Left Left Left
xdotool key shift+Left shift+Left shift+Left shift+Left shift+Left shift+Left
settle # "Hinzufügen" is enabled once the toolkit has seen the selection
xdotool key alt+h
settle
# The gap, no longer selected, is red on turquoise.
xdotool key End
wait_for_colour "$cloze" '#00FFFF'
shot lueckentext "$cloze"
xdotool key Escape
activate "$main"

# The dictation wizard: the sentences found in a text.
menu 2 3
dictation=$(window_named '^DiktatWizard$')
activate "$dictation"
xdotool type --delay 30 "Es regnet. Wir bleiben heute zu Hause! Morgen scheint die Sonne."
xdotool key alt+w
xdotool windowsize --sync "$dictation" 760 560
# The sentences found, yellow and green by turns.
wait_for_colour "$dictation" '#00FF00'
shot diktat "$dictation"
xdotool key Escape
activate "$main"

# The zip wizard's first page.
menu 0 3
zip=$(window_named '^ZipWizzard$')
activate "$zip"
shot zip "$zip"
xdotool key Escape
activate "$main"
stop_program
