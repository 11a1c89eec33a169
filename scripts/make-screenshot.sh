#!/usr/bin/env bash
# Makes docs/main-window.png, the README's picture of the main window: the
# program itself, started without a display, splits a small example book
# through its own Split button, and the window is saved as it then looks.
#
# Usage: bash scripts/make-screenshot.sh [build-dir]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
cmake --build "$BUILD" --target window_screenshot >/dev/null

WORK=$(mktemp -d /tmp/parcelor-example.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/books" "$WORK/chunks"
BOOK="$WORK/books/The Long Voyage.txt"
for n in $(seq 1 12); do
    printf 'Chapter %d\n\n' "$n"
    for p in $(seq 1 6); do
        printf 'The ship left the harbour at first light, and the crew watched the coast grow small behind them. '
        printf 'Nobody spoke of the storm that had kept them in port for a week. '
        printf '"We will make up the time," the captain said, and turned to the charts. '
        printf 'By noon the wind had settled into the west, steady and cold.\n\n'
    done
done >"$BOOK"

mkdir -p "$ROOT/docs"
QT_QPA_PLATFORM=offscreen "$BUILD/tools/window_screenshot" "$ROOT/docs/main-window.png" "$BOOK" "$WORK/chunks"
echo "wrote $ROOT/docs/main-window.png"
