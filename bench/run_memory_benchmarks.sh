#!/usr/bin/env bash
# The loops of the engine with the disk out of the way: the outputs and the
# temporary copy in /dev/shm (memory), the input in the page cache, so that
# the disk's write-back hides none of the work. Each case runs the
# project's job and the standard tool in turn, A B A B, and prints both
# medians and the median of the ratios pair by pair (project / tool),
# which holds when the machine's speed drifts during the run. The combine
# also runs with its output on the disk that holds bench/data, in the same
# run, since a block size or a buffer that suits one can cost on the other.
# Run by
# run_benchmarks.sh, or alone:
#   bash bench/run_memory_benchmarks.sh [build-dir]
# Environment:
#   PARCELOR_BENCH_SHM_BYTES  corpus size in bytes (default 256 MiB)
#   PARCELOR_BENCH_SHM_REPS   runs of each command (default 11)
set -euo pipefail
export LC_ALL=C  # the decimal point of the times

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${1:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
RUN_JOB="$BUILD_DIR/bench/run_job"
MAKE_CORPUS="$BUILD_DIR/bench/make_corpus"
BYTES=${PARCELOR_BENCH_SHM_BYTES:-268435456}
REPS=${PARCELOR_BENCH_SHM_REPS:-11}
DATA="$ROOT/bench/data"
CORPUS="$DATA/corpus-$BYTES.txt"
CORPUS_1252="$DATA/corpus-$BYTES-cp1252.txt"
SHM=/dev/shm

for tool in "$RUN_JOB" "$MAKE_CORPUS"; do
    [ -x "$tool" ] || { echo "missing $tool: build the project first (make build)" >&2; exit 1; }
done
for tool in split cat cmp; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[ -n "${EPOCHREALTIME:-}" ] || { echo "bash 5 is needed (EPOCHREALTIME)" >&2; exit 1; }
[ -d "$SHM" ] && [ -w "$SHM" ] || { echo "no writable $SHM: the in-memory cases need it" >&2; exit 1; }
# Room for the chunks of the combine case, one set of outputs and the combined file.
need=$((4 * BYTES))
avail=$(df --output=avail -B1 "$SHM" | tail -1)
if [ "$avail" -lt "$need" ]; then
    echo "not enough free memory in $SHM: $((avail >> 20)) MiB free, $((need >> 20)) MiB needed" >&2
    exit 1
fi

mkdir -p "$DATA"
# Room on the disk for the combined file of the disk case (and the corpus).
avail=$(df --output=avail -B1 "$DATA" | tail -1)
if [ "$avail" -lt "$((3 * BYTES))" ]; then
    echo "not enough free disk space for $DATA: $((avail >> 20)) MiB free, $((3 * BYTES >> 20)) MiB needed" >&2
    exit 1
fi
if [ ! -f "$CORPUS" ]; then
    echo "generating the corpus ($((BYTES >> 20)) MiB, once)..."
    "$MAKE_CORPUS" "$CORPUS.part" "$CORPUS_1252.part" "$BYTES"
    mv "$CORPUS_1252.part" "$CORPUS_1252"
    mv "$CORPUS.part" "$CORPUS"
fi
cat "$CORPUS" >/dev/null  # the input starts from the page cache

WORK=$(mktemp -d "$SHM/parcelor-bench.XXXXXX")
DISK_OUT=$(mktemp -d "$DATA/combine-out.XXXXXX")
trap 'rm -rf "$WORK" "$DISK_OUT"' EXIT
OUT="$WORK/out"
CHUNKS="$WORK/chunks"
mkdir -p "$WORK/tmp"

# seconds COMMAND...: the command's elapsed seconds, to the microsecond
# (GNU time's figure has only hundredths, too coarse for runs of a fifth
# of a second).
seconds() {
    local start=$EPOCHREALTIME end
    if ! "$@" >/dev/null 2>"$WORK/stderr.txt"; then
        echo "failed: $*" >&2
        cat "$WORK/stderr.txt" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f\n", b - a}'
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# On the disk the last run's output is written back first, so that no run
# pays for another's.
fresh_out() {
    rm -rf "$OUT"
    mkdir -p "$OUT"
    case "$OUT" in "$DISK_OUT"/*) sync ;; esac
}

# bench NAME GOAL PROJECT-COMMAND -- TOOL-COMMAND: both write into $OUT,
# which is emptied (untimed) before every run.
bench() {
    local name=$1 goal=$2
    shift 2
    local project=() tool=()
    while [ "$1" != "--" ]; do project+=("$1"); shift; done
    shift
    tool=("$@")
    local pt=() tt=() ratios=() r p t
    for ((r = 0; r < REPS; r++)); do
        fresh_out
        p=$(seconds "${project[@]}")
        fresh_out
        t=$(seconds "${tool[@]}")
        pt+=("$p")
        tt+=("$t")
        ratios+=("$(awk -v a="$p" -v b="$t" 'BEGIN {print (b > 0) ? a / b : 0}')")
    done
    printf "%-34s %10.3f %10.3f %7.2f %6s\n" "$name" "$(printf "%s\n" "${pt[@]}" | median)" \
        "$(printf "%s\n" "${tt[@]}" | median)" "$(printf "%s\n" "${ratios[@]}" | median)" "$goal"
}

echo "in memory: a $((BYTES >> 20)) MiB corpus, outputs in $SHM, $REPS runs each"
printf "%-34s %10s %10s %7s %6s\n" case "project s" "tool s" ratio goal

export TMPDIR="$WORK/tmp"
bench "characters 100,000, line" 1.5 \
    "$RUN_JOB" Mode=0 "InputFile=$CORPUS" "OutputDirectory=$OUT" BaseName=Book SplitMethod=4 \
    TargetCharacterCount=100000 SplitBoundaryMode=1 -- \
    split -C 100000 -a 5 "$CORPUS" "$OUT/x"
bench "paragraph, mode 0, 1 MiB maximum" 1.6 \
    "$RUN_JOB" Mode=0 "InputFile=$CORPUS" "OutputDirectory=$OUT" BaseName=Book SplitMethod=1 \
    ParagraphMode=0 ParagraphMaxKB=1024 -- \
    split -C 1M -a 5 "$CORPUS" "$OUT/x"
bench "size 1 MiB, line" 1.2 \
    "$RUN_JOB" Mode=0 "InputFile=$CORPUS" "OutputDirectory=$OUT" BaseName=Book SplitMethod=0 \
    TargetSizeKB=1024 SplitBoundaryMode=1 -- \
    split -C 1M -a 5 "$CORPUS" "$OUT/x"

# The chunks of one more size split are the combine's input.
rm -rf "$CHUNKS"
mkdir -p "$CHUNKS"
"$RUN_JOB" Mode=0 "InputFile=$CORPUS" "OutputDirectory=$CHUNKS" BaseName=Book SplitMethod=0 \
    TargetSizeKB=1024 SplitBoundaryMode=1 >/dev/null
count=$(find "$CHUNKS" -name '*.txt' | wc -l)
bench "combine of $count chunks" 1.2 \
    "$RUN_JOB" Mode=1 "CombineInputDir=$CHUNKS" "CombineOutputFile=$OUT/combined.txt" CombineSortNumeric=1 -- \
    sh -c 'cat "$1"/* > "$2"' sh "$CHUNKS" "$OUT/cat.txt"
OUT="$DISK_OUT/out"
bench "combine of $count chunks, output on disk" 1.0 \
    "$RUN_JOB" Mode=1 "CombineInputDir=$CHUNKS" "CombineOutputFile=$OUT/combined.txt" CombineSortNumeric=1 -- \
    sh -c 'cat "$1"/* > "$2"' sh "$CHUNKS" "$OUT/cat.txt"
rm -rf "$OUT"
OUT="$WORK/out"
"$RUN_JOB" Mode=1 "CombineInputDir=$CHUNKS" "CombineOutputFile=$WORK/combined.txt" CombineSortNumeric=1 >/dev/null
if cmp -s "$WORK/combined.txt" "$CORPUS"; then
    echo "round trip: the combined chunks are identical to the corpus"
else
    echo "round trip: the combined chunks DIFFER from the corpus"
fi
