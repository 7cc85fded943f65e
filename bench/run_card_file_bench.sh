#!/usr/bin/env bash
# Card file load and save against the speed of the disk, on card files made from
# the German-English dictionary of trans-de-en (10,000 and 100,000 cards).
# Prints whole-process figures (median of 7) and runs model_bench on the same
# files. usage: bench/run_card_file_bench.sh [BUILD_DIR] [WORK_DIR]
# With BEFORE_BUILD set to another build folder (say, of main), its vokabrix-cli
# and model_bench are measured too, in the same run (BEFORE_CLI alone names only
# the older program).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
work="${2:-/tmp/vokabrix-card-bench}"
cli="$build/src/cli/vokabrix-cli"
bench="$build/bench/model/model_bench"
if [ -n "${BEFORE_BUILD:-}" ]; then
  BEFORE_CLI="${BEFORE_CLI:-$BEFORE_BUILD/src/cli/vokabrix-cli}"
  before_bench="$BEFORE_BUILD/bench/model/model_bench"
fi

# The dictionary is needed by the benchmark only.
if ! dpkg-query -W -f='${Status}' trans-de-en 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends trans-de-en
fi

mkdir -p "$work"
for n in 10000 100000; do
  [ -s "$work/trans$n.lrn" ] || python3 "$here/make_trans_cards.py" "$n" "$work/trans$n.lrn"
done

# median of seven runs of a command (by wall time): wall seconds (to the
# millisecond), CPU seconds (user + system, all threads) and peak memory (KB).
# Other work on the machine stretches the wall time; the CPU time shows what
# the program itself spent.
runs=${RUNS:-7}
median() {
  local i start end; : > "$work/times"
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    /usr/bin/time -f "%U %S %M" -o "$work/one" "$@" > /dev/null 2>&1
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000000 )) $(cat "$work/one")" >> "$work/times"
  done
  sort -n "$work/times" | sed -n "$(( (runs + 1) / 2 ))p" |
    awk '{ printf "wall %.3f s, cpu %.2f s, peak %d KB\n", $1 / 1000, $2 + $3, $4 }'
}

# The program with an empty card file: the memory every card file adds to.
printf '<maxNumber>\r\n0</maxNumber><karteiZufall>0</karteiZufall>\r\n' > "$work/empty.lrn"
echo "== empty card file"
[ -n "${BEFORE_CLI:-}" ] && echo "before: vokabrix-cli info:   $(median "$BEFORE_CLI" info "$work/empty.lrn")"
echo "vokabrix-cli info:         $(median "$cli" info "$work/empty.lrn")"

for n in 10000 100000; do
  f="$work/trans$n.lrn"
  echo "== $f ($(stat -c %s "$f") bytes)"
  cat "$f" > /dev/null # hot page cache
  echo "wc -l:                     $(median wc -l "$f")"
  echo "dd bs=4M conv=fsync:       $(median dd if="$f" of="$work/copy.lrn" bs=4M conv=fsync)"
  if [ -n "${BEFORE_CLI:-}" ]; then
    echo "before: vokabrix-cli stats:  $(median "$BEFORE_CLI" stats "$f")"
    echo "before: vokabrix-cli info:   $(median "$BEFORE_CLI" info "$f")"
    echo "before: vokabrix-cli resave: $(median "$BEFORE_CLI" resave "$f" "$work/out.lrn")"
  fi
  echo "vokabrix-cli stats:        $(median "$cli" stats "$f")"
  echo "vokabrix-cli info (load):  $(median "$cli" info "$f")"
  echo "vokabrix-cli resave:       $(median "$cli" resave "$f" "$work/out.lrn")"
  cmp -s "$f" "$work/out.lrn" && echo "resave output: byte for byte the input"
  rm -f "$work/copy.lrn" "$work/out.lrn"
done

# Ten million empty cards (190 MB): the memory of the smallest card. Once,
# as it takes seconds; EMPTY_CARDS=0 leaves it out.
if [ "${EMPTY_CARDS:-1}" != 0 ]; then
  e="$work/empty10m.lrn"
  [ -s "$e" ] || python3 -c "
import sys
with open(sys.argv[1], 'wb') as f:
    for _ in range(10):
        f.write(b'<karte>\r\n</karte>\r\n' * 1000000)" "$e"
  echo "== $e ($(stat -c %s "$e") bytes)"
  runs=1
  [ -n "${BEFORE_CLI:-}" ] && echo "before: vokabrix-cli info:   $(median "$BEFORE_CLI" info "$e")"
  echo "vokabrix-cli info:         $(median "$cli" info "$e")"
  runs=${RUNS:-7}
fi

files="$work/trans10000.lrn,$work/trans100000.lrn"
if [ -n "${before_bench:-}" ] && [ -x "$before_bench" ]; then
  echo "== before: model_bench"
  VOKABRIX_BENCH_FILES="$files" "$before_bench" \
    --benchmark_filter='BM_File' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
  echo "== after: model_bench"
fi
VOKABRIX_BENCH_FILES="$files" "$bench" \
  --benchmark_filter='BM_File' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
