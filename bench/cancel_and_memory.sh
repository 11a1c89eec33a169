#!/usr/bin/env bash
# Cancel latency and peak memory on inputs without line ends, and the
# case-insensitive keyword split beside the exact one. Run by
# run_benchmarks.sh after its timings, or alone:
#   bash bench/cancel_and_memory.sh [build-dir] [corpus]
#
# Cancel latency: bench/run_job --cancel-after=MS requests the stop as the
# window's Cancel does and prints how long the job took to end after the
# request. Goal: every method, the preparation and the combine end within
# 500 ms of the request, a 1 GiB single line included.
# Memory: peak resident set of each method on a 300 MB input without a
# line end. Goal: the largest chunk plus 64 MiB.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${1:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
CORPUS=${2:-}
RUN_JOB="$BUILD_DIR/bench/run_job"
DATA="$ROOT/bench/data"
WORK="$DATA/cancel"
[ -x "$RUN_JOB" ] || { echo "missing $RUN_JOB: build the project first (make build)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 1; }

need=$((3 << 30))
mkdir -p "$DATA"
avail=$(df --output=avail -B1 "$DATA" | tail -1)
if [ "$avail" -lt "$need" ]; then
    echo "not enough free disk under $DATA for the cancel and memory cases: $((need >> 20)) MiB needed" >&2
    exit 1
fi
rm -rf "$WORK"
mkdir -p "$WORK/out" "$WORK/tmp" "$WORK/comb"
trap 'rm -rf "$WORK"' EXIT

LINE="$WORK/line-1GiB.txt"        # one line of 1 GiB, no line end
LINE300="$WORK/line-300MB.txt"    # 300 MB of it
TICK="$WORK/backtick-1GiB.txt"    # the same after one backtick: the preparation copies it
yes "Some words, and more words. " | tr -d '\n' | head -c 1073741824 >"$LINE" || true
head -c 300000000 "$LINE" >"$LINE300"
{ printf '`'; cat "$LINE"; } >"$TICK"
ln "$LINE" "$WORK/comb/a 001.txt"
ln "$LINE" "$WORK/comb/b 002.txt"

METHODS=(
    "size|SplitMethod=0 TargetSizeKB=1024"
    "characters|SplitMethod=4 TargetCharacterCount=1000000"
    "paragraph|SplitMethod=1"
    "keyword exact|SplitMethod=2 Keyword=Zebra KeywordMode=0"
    "keyword caseless|SplitMethod=2 Keyword=Zebra KeywordMode=1"
    "chapter|SplitMethod=3 ChapterRule=0"
)

# latency NAME MS ARGS...: one job cancelled after MS ms; prints the line.
worst=0
latency() {
    local name=$1 ms=$2
    shift 2
    rm -rf "$WORK/out" "$WORK/tmp" "$WORK/combined.txt"
    mkdir -p "$WORK/out" "$WORK/tmp"
    local got
    got=$(env "TMPDIR=$WORK/tmp" "$RUN_JOB" --cancel-after="$ms" "$@" | sed -n 's/^CancelLatencyMs=//p')
    printf "%-22s %8s %10s\n" "$name" "$ms" "$got"
    if [ "$got" != none ] && [ "$got" -gt "$worst" ]; then worst=$got; fi
}

echo
echo "cancel latency, 1 GiB single line (goal: 500 ms)"
printf "%-22s %8s %10s\n" case "after ms" "ended ms"
for entry in "${METHODS[@]}"; do
    name=${entry%%|*}
    read -r -a args <<<"${entry#*|}"
    for ms in 40 1500 5000; do
        latency "$name" "$ms" Mode=0 "InputFile=$LINE" "OutputDirectory=$WORK/out" BaseName=Book "${args[@]}"
    done
done
for ms in 40 400 1000; do
    latency "prepare (copy)" "$ms" Mode=0 "InputFile=$TICK" "OutputDirectory=$WORK/out" SplitMethod=7
done
for ms in 200 700 1500; do
    latency "combine 2 x 1 GiB" "$ms" Mode=1 "CombineInputDir=$WORK/comb" "CombineOutputFile=$WORK/combined.txt"
done
echo "worst: $worst ms (none: the job had ended before the request)"

echo
echo "peak memory, 300 MB without a line end (goal: largest chunk + 64 MiB)"
printf "%-22s %12s %12s %12s\n" case "chunk MiB" "peak MiB" "goal MiB"
for entry in "${METHODS[@]}"; do
    name=${entry%%|*}
    read -r -a args <<<"${entry#*|}"
    rm -rf "$WORK/out"
    mkdir -p "$WORK/out"
    peak=$(/usr/bin/time -f "%M" "$RUN_JOB" Mode=0 "InputFile=$LINE300" "OutputDirectory=$WORK/out" BaseName=Book \
        "${args[@]}" 2>&1 >/dev/null | tail -1)
    chunk=$(find "$WORK/out" -type f -printf "%s\n" | sort -n | tail -1)
    awk -v n="$name" -v c="$chunk" -v p="$peak" 'BEGIN {
        printf "%-22s %12.1f %12.1f %12.1f%s\n", n, c / 1048576, p / 1024, c / 1048576 + 64,
            (p / 1024 <= c / 1048576 + 64) ? "" : "  over the goal" }'
done

if [ -n "$CORPUS" ] && [ -f "$CORPUS" ]; then
    echo
    echo "keyword split of the corpus, Chapter kept (goal: case-insensitive within 2 x exact)"
    for mode in 0 1; do
        best=
        for r in 1 2 3; do
            rm -rf "$WORK/out"
            mkdir -p "$WORK/out"
            sync
            t=$(/usr/bin/time -f "%e" "$RUN_JOB" Mode=0 "InputFile=$CORPUS" "OutputDirectory=$WORK/out" BaseName=Book \
                SplitMethod=2 Keyword=chapter KeywordMode=$mode KeepKeywordDelimiter=1 2>&1 >/dev/null | tail -1)
            best=$(printf "%s\n%s\n" "${best:-$t}" "$t" | sort -n | head -1)
        done
        printf "%-22s %8s s (best of 3)\n" "$([ $mode = 0 ] && echo exact || echo case-insensitive)" "$best"
    done
fi
