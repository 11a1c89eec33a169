#!/usr/bin/env bash
# The window beside the headless runner: the same split (7 KiB chunks at the
# nearest line break, about 37,000 chunks from 256 MiB) run through the
# main window offscreen (its Split button, job start and 100 ms refresh)
# and through bench/run_job. Prints the medians, their ratio (goal: at most
# 1.1), the longest refresh tick of all runs (goal: at most 20 ms), the
# median tick, and the longest time anything held the window's event loop.
# Usage: bash bench/run_window_benchmark.sh [build-dir]; run by make bench.
# Environment: PARCELOR_BENCH_WINDOW_BYTES (default 256 MiB),
# PARCELOR_BENCH_REPS (default 5).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${1:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
RUN_JOB="$BUILD_DIR/bench/run_job"
RUN_WINDOW_JOB="$BUILD_DIR/bench/run_window_job"
MAKE_CORPUS="$BUILD_DIR/bench/make_corpus"
BYTES=${PARCELOR_BENCH_WINDOW_BYTES:-268435456}
REPS=${PARCELOR_BENCH_REPS:-5}
DATA="$ROOT/bench/data"
CORPUS="$DATA/corpus-$BYTES.txt"
WORK="$DATA/window-work"

for tool in "$RUN_JOB" "$RUN_WINDOW_JOB" "$MAKE_CORPUS"; do
    [ -x "$tool" ] || { echo "missing $tool: build the project first (make build)" >&2; exit 1; }
done

mkdir -p "$DATA"
if [ ! -f "$CORPUS" ]; then
    echo "generating the window benchmark's corpus ($((BYTES >> 20)) MiB, once)..."
    "$MAKE_CORPUS" "$CORPUS.part" "$DATA/corpus-$BYTES-cp1252.txt" "$BYTES"
    mv "$CORPUS.part" "$CORPUS"
fi
cat "$CORPUS" >/dev/null  # from the page cache

fresh() { rm -rf "$WORK"; mkdir -p "$WORK/out"; sync; }
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

headless=() window=() median_ticks=() max_tick=0 max_stall=0 files=""
for ((r = 0; r < REPS; r++)); do
    fresh
    start=$(date +%s.%N)
    "$RUN_JOB" Mode=0 "InputFile=$CORPUS" "OutputDirectory=$WORK/out" BaseName=Book SplitMethod=0 \
        TargetSizeKB=7 SplitBoundaryMode=1 >"$WORK/headless.txt"
    end=$(date +%s.%N)
    grep -q '^CurrentMessage=Completed$' "$WORK/headless.txt" || { echo "run_job failed" >&2; tail "$WORK/headless.txt" >&2; exit 1; }
    headless+=("$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')")

    fresh
    "$RUN_WINDOW_JOB" "$CORPUS" "$WORK/out" 7 >"$WORK/window.txt" || { echo "run_window_job failed" >&2; cat "$WORK/window.txt" >&2; exit 1; }
    window+=("$(sed -n 's/^seconds=//p' "$WORK/window.txt")")
    tick=$(sed -n 's/^max_tick_ms=//p' "$WORK/window.txt")
    max_tick=$(awk -v a="$max_tick" -v b="$tick" 'BEGIN {print (b > a) ? b : a}')
    stall=$(sed -n 's/^max_stall_ms=//p' "$WORK/window.txt")
    max_stall=$(awk -v a="$max_stall" -v b="$stall" 'BEGIN {print (b > a) ? b : a}')
    median_ticks+=("$(sed -n 's/^median_tick_ms=//p' "$WORK/window.txt")")
    files=$(sed -n 's/^files=//p' "$WORK/window.txt")
done
h=$(printf "%s\n" "${headless[@]}" | median)
w=$(printf "%s\n" "${window[@]}" | median)
printf "%-22s %10s %10s %7s %6s %16s %15s %17s\n" case "window s" "headless s" ratio goal \
    "longest tick ms" "median tick ms" "longest hold ms"
printf "%-22s %10.2f %10.2f %7.2f %6s %16.1f %15.1f %17.1f\n" "window, 7 KiB" "$w" "$h" \
    "$(awk -v a="$w" -v b="$h" 'BEGIN {print (b > 0) ? a / b : 0}')" 1.1 "$max_tick" \
    "$(printf "%s\n" "${median_ticks[@]}" | median)" "$max_stall"
echo "($files chunks per run; longest tick goal 20 ms)"
rm -rf "$WORK"
