#!/usr/bin/env bash
# Card file load and save against the speed of the disk, on card files made from
# the German-English dictionary of trans-de-en (10,000 and 100,000 cards).
# Prints whole-process figures (median of 3) and runs model_bench on the same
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

# median of three runs of a command (by wall time): wall seconds, CPU seconds
# (user + system, all threads) and peak memory (KB). Other work on the machine
# stretches the wall time; the CPU time shows what the program itself spent.
median() {
  local i; : > "$work/times"
  for i in 1 2 3; do
    /usr/bin/time -f "%e %U %S %M" -a -o "$work/times" "$@" > /dev/null 2>&1
  done
  sort -n "$work/times" | sed -n 2p |
    awk '{ printf "wall %.2f s, cpu %.2f s, peak %d KB\n", $1, $2 + $3, $4 }'
}

for n in 10000 100000; do
  f="$work/trans$n.lrn"
  echo "== $f ($(stat -c %s "$f") bytes)"
  cat "$f" > /dev/null # hot page cache
  echo "wc -l:                     $(median wc -l "$f")"
  echo "dd bs=4M conv=fsync:       $(median dd if="$f" of="$work/copy.lrn" bs=4M conv=fsync)"
  if [ -n "${BEFORE_CLI:-}" ]; then
    echo "before: vokabrix-cli stats:  $(median "$BEFORE_CLI" stats "$f")"
    echo "before: vokabrix-cli resave: $(median "$BEFORE_CLI" resave "$f" "$work/out.lrn")"
  fi
  echo "vokabrix-cli stats:        $(median "$cli" stats "$f")"
  echo "vokabrix-cli resave:       $(median "$cli" resave "$f" "$work/out.lrn")"
  cmp -s "$f" "$work/out.lrn" && echo "resave output: byte for byte the input"
  rm -f "$work/copy.lrn" "$work/out.lrn"
done

files="$work/trans10000.lrn,$work/trans100000.lrn"
if [ -n "${before_bench:-}" ] && [ -x "$before_bench" ]; then
  echo "== before: model_bench"
  VOKABRIX_BENCH_FILES="$files" "$before_bench" \
    --benchmark_filter='BM_File' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
  echo "== after: model_bench"
fi
VOKABRIX_BENCH_FILES="$files" "$bench" \
  --benchmark_filter='BM_File' --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
