#!/bin/bash
# The pictures of the user guide: scripts/guide-screenshots.sh makes, from the
# program on an X server of its own, every picture that the guide includes, and
# each of them is in the repository for the build.
# Usage: guide_pictures.sh <vokabrix> <source tree>
set -u
program=$1
tree=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if ! bash "$tree/scripts/guide-screenshots.sh" "$program" "$out" >"$out/log" 2>&1; then
  cat "$out/log" >&2
  echo "the screenshot script failed" >&2
  exit 1
fi

# \bild{NAME}{...} and \includegraphics[...]{NAME}, the commented ones included.
names=$(grep -oE '\\(bild|includegraphics(\[[^]]*\])?)\{[^}#]+\}' "$tree/data/doc/doc.tex" |
  sed -E 's/.*\{([^}]+)\}$/\1/' | sort -u)
[ -n "$names" ] || { echo "the guide includes no pictures" >&2; exit 1; }
failed=0
for name in $names; do
  made="$out/$name.png"
  if ! width=$(identify -format '%w' "$made" 2>/dev/null) || [ "$width" -lt 200 ]; then
    echo "the script made no picture $name.png" >&2
    failed=1
  fi
  if [ ! -s "$tree/data/doc/bilder/$name.png" ]; then
    echo "data/doc/bilder/$name.png is missing" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "made: $(echo $names)"
exit "$failed"
