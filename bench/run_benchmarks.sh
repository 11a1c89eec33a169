#!/usr/bin/env bash
# Times the engine's jobs beside the standard command-line tools on the same
# input and prints each ratio (project time / tool time, medians) and the
# peak memory of both. Usage: bash bench/run_benchmarks.sh [build-dir]
#
# The corpus (a book-like text in UTF-8 and the same text in Windows-1252)
# is generated once under bench/data/, which git ignores. Environment:
#   PARCELOR_BENCH_BYTES  corpus size in bytes (default 1 GiB)
#   PARCELOR_BENCH_REPS   runs of each command (default 5)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${1:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
RUN_JOB="$BUILD_DIR/bench/run_job"
MAKE_CORPUS="$BUILD_DIR/bench/make_corpus"
BYTES=${PARCELOR_BENCH_BYTES:-1073741824}
REPS=${PARCELOR_BENCH_REPS:-5}
DATA="$ROOT/bench/data"
CORPUS="$DATA/corpus-$BYTES.txt"
CORPUS_1252="$DATA/corpus-$BYTES-cp1252.txt"
WORK="$DATA/work"

for tool in "$RUN_JOB" "$MAKE_CORPUS"; do
    [ -x "$tool" ] || { echo "missing $tool: build the project first (make build)" >&2; exit 1; }
done
for tool in split csplit cat iconv cmp; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
# Peak memory comes from GNU time.
if [ ! -x /usr/bin/time ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing GNU time for peak-memory figures..."
        apt-get install -y time >/dev/null
    fi
    [ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 1; }
fi

mkdir -p "$DATA"
rm -rf "$WORK"
# Room for the two corpora, two sets of outputs and a temporary copy.
need=$((6 * BYTES))
[ -f "$CORPUS" ] && need=$((need - BYTES))
[ -f "$CORPUS_1252" ] && need=$((need - BYTES))
avail=$(df --output=avail -B1 "$DATA" | tail -1)
if [ "$avail" -lt "$need" ]; then
    echo "not enough free disk under $DATA: $((avail >> 20)) MiB free, $((need >> 20)) MiB needed" >&2
    exit 1
fi

if [ ! -f "$CORPUS" ] || [ ! -f "$CORPUS_1252" ]; then
    echo "generating the corpus ($((BYTES >> 20)) MiB, once)..."
    "$MAKE_CORPUS" "$CORPUS.part" "$CORPUS_1252.part" "$BYTES"
    mv "$CORPUS_1252.part" "$CORPUS_1252"
    mv "$CORPUS.part" "$CORPUS"
fi
mkdir -p "$WORK"
cat "$CORPUS" "$CORPUS_1252" >/dev/null  # both start from the page cache

# measure COMMAND...: runs it once under GNU time, after flushing earlier
# writes; prints "seconds peak-KiB".
measure() {
    local report="$WORK/time.txt"
    sync
    if ! /usr/bin/time -f "%e %M" -o "$report" "$@" >/dev/null 2>"$WORK/stderr.txt"; then
        echo "failed: $*" >&2
        cat "$WORK/stderr.txt" "$report" >&2
        exit 1
    fi
    tail -1 "$report"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
maximum() { sort -n | tail -1; }

fresh() { rm -rf "$@"; mkdir -p "$@"; }

RESULTS="$DATA/results.txt"
printf "%-22s %10s %10s %7s %6s %12s %12s\n" case "project s" "tool s" ratio goal "project MiB" "tool MiB" | tee "$RESULTS"

# bench NAME GOAL SETUP PROJECT-COMMAND -- TOOL-COMMAND
# "SETUP project" and "SETUP tool" run (untimed) before each run of the
# project's and of the tool's command.
bench() {
    local name=$1 goal=$2 setup=$3
    shift 3
    local project=() tool=()
    while [ "$1" != "--" ]; do project+=("$1"); shift; done
    shift
    tool=("$@")
    local pt=() pm=() tt=() tm=() r t m
    for ((r = 0; r < REPS; r++)); do
        $setup project
        read -r t m < <(measure "${project[@]}")
        pt+=("$t"); pm+=("$m")
        $setup tool
        read -r t m < <(measure "${tool[@]}")
        tt+=("$t"); tm+=("$m")
    done
    local p q
    p=$(printf "%s\n" "${pt[@]}" | median)
    q=$(printf "%s\n" "${tt[@]}" | median)
    printf "%-22s %10.2f %10.2f %7.2f %6s %12.1f %12.1f\n" "$name" "$p" "$q" \
        "$(awk -v a="$p" -v b="$q" 'BEGIN {print (b > 0) ? a / b : 0}')" "$goal" \
        "$(printf "%s\n" "${pm[@]}" | maximum | awk '{print $1 / 1024}')" \
        "$(printf "%s\n" "${tm[@]}" | maximum | awk '{print $1 / 1024}')" | tee -a "$RESULTS"
}

OUT_P="$WORK/project"
OUT_T="$WORK/tool"
setup_split() { if [ "$1" = project ]; then fresh "$OUT_P"; else fresh "$OUT_T"; fi; }

bench "size 1 MiB" 1.3 setup_split \
    "$RUN_JOB" Mode=0 "InputFile=$CORPUS" "OutputDirectory=$OUT_P" BaseName=Book SplitMethod=0 \
    TargetSizeKB=1024 SplitBoundaryMode=1 -- \
    split -C 1M -a 5 "$CORPUS" "$OUT_T/x"
# The 1 MiB chunks of the last run are the combine job's input.
CHUNKS="$WORK/chunks-1MiB"
mv "$OUT_P" "$CHUNKS"

bench "size 7 KiB" 1.1 setup_split \
    "$RUN_JOB" Mode=0 "InputFile=$CORPUS" "OutputDirectory=$OUT_P" BaseName=Book SplitMethod=0 \
    TargetSizeKB=7 SplitBoundaryMode=1 -- \
    split -C 7K -a 6 "$CORPUS" "$OUT_T/x"

bench "chapter" 0.5 setup_split \
    "$RUN_JOB" Mode=0 "InputFile=$CORPUS" "OutputDirectory=$OUT_P" BaseName=Book SplitMethod=3 \
    ChapterRule=0 ChapterKeepHeader=1 -- \
    csplit -s -n 6 -f "$OUT_T/x" "$CORPUS" '/^Chapter/' '{*}'
rm -rf "$OUT_P" "$OUT_T"

setup_combine() { if [ "$1" = project ]; then rm -f "$WORK/combined.txt"; else rm -f "$WORK/cat.txt"; fi; }
bench "combine 1 MiB chunks" 1.5 setup_combine \
    "$RUN_JOB" Mode=1 "CombineInputDir=$CHUNKS" "CombineOutputFile=$WORK/combined.txt" CombineSortNumeric=1 -- \
    sh -c 'cat "$1"/* > "$2"' sh "$CHUNKS" "$WORK/cat.txt"
if cmp -s "$WORK/combined.txt" "$CORPUS"; then
    echo "round trip: the combined 1 MiB chunks are identical to the corpus" | tee -a "$RESULTS"
else
    echo "round trip: the combined 1 MiB chunks DIFFER from the corpus" | tee -a "$RESULTS"
fi
rm -rf "$CHUNKS" "$WORK/combined.txt" "$WORK/cat.txt"

# Preparation alone: a split job without a split method converts the input
# into its temporary UTF-8 copy (kept under bench/data) and removes it.
setup_prepare() { fresh "$WORK/tmp"; rm -f "$WORK/iconv.txt"; }
bench "Windows-1252 prepare" 1.0 setup_prepare \
    env "TMPDIR=$WORK/tmp" "$RUN_JOB" Mode=0 "InputFile=$CORPUS_1252" "OutputDirectory=$WORK" SplitMethod=7 -- \
    sh -c 'iconv -f CP1252 -t UTF-8 "$1" > "$2"' sh "$CORPUS_1252" "$WORK/iconv.txt"

rm -rf "$WORK"

# The loops with the disk out of the way: outputs in memory.
bash "$ROOT/bench/run_memory_benchmarks.sh" "$BUILD_DIR" | tee -a "$RESULTS"

# The window's log area filling with one line per chunk of a long job.
if [ -x "$BUILD_DIR/bench/log_append" ]; then
    "$BUILD_DIR/bench/log_append" 2>/dev/null | tee -a "$RESULTS"
fi
# Cancel latency, memory on inputs without line ends, caseless keyword speed.
bash "$ROOT/bench/cancel_and_memory.sh" "$BUILD_DIR" "$CORPUS" | tee -a "$RESULTS"
echo "results also in $RESULTS"

bash "$ROOT/bench/run_window_benchmark.sh" "$BUILD_DIR" | tee -a "$RESULTS"
