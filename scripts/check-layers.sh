#!/usr/bin/env bash
# Checks that every #include in the layered source folders follows the
# layer arrows:
#
#   platform/core <- engine <- ui -> platform/desktop -> platform/core
#
# and app/ includes any of them while nothing includes app/. The engine and
# the platform core never include Qt. Each include against the arrows is
# reported as file:line with the rule it breaks; the exit status is 1 when
# there is any, 0 otherwise.
#
# Usage: bash scripts/check-layers.sh [source-root]
set -uo pipefail

ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT" || { echo "check-layers: no source tree at $ROOT" >&2; exit 2; }

# Sets LAYER to the layer a path (relative to the source root) belongs to;
# empty outside the layered folders (tests, bench, the standard library...).
layer_of() {
    case "$1" in
        platform/core/*) LAYER=core ;;
        platform/desktop/*) LAYER=desktop ;;
        engine/*) LAYER=engine ;;
        ui/*) LAYER=ui ;;
        app/*) LAYER=app ;;
        *) LAYER="" ;;
    esac
}

# What each layer may include, itself included. "qt" stands for Qt's headers.
declare -A MAY_INCLUDE=(
    [core]="core"
    [engine]="engine core"
    [desktop]="desktop core qt"
    [ui]="ui engine desktop core qt"
    [app]="app ui engine desktop core qt"
)
declare -A FOLDER=(
    [core]="platform/core" [engine]="engine" [desktop]="platform/desktop"
    [ui]="ui" [app]="app" [qt]="Qt"
)

# Sets NORMALISED to a relative path with "." and ".." collapsed.
normalise() {
    local IFS=/ part
    local -a out=()
    for part in $1; do
        case "$part" in
            '' | .) ;;
            ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
            *) out+=("$part") ;;
        esac
    done
    NORMALISED="${out[*]}"
}

INCLUDE_RE='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
QT_RE='^(Q[A-Za-z0-9_]*|Qt[A-Za-z]*/.*)$'

status=0
files=()
for dir in platform/core platform/desktop engine ui app; do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' f; do files+=("$f"); done < <(
        find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.h.in' \) -print0 | sort -z)
done

for file in "${files[@]}"; do
    layer_of "$file"
    own=$LAYER
    dir=${file%/*}
    lineno=0
    while IFS= read -r line || [ -n "$line" ]; do
        lineno=$((lineno + 1))
        [[ "$line" =~ $INCLUDE_RE ]] || continue
        quote=${BASH_REMATCH[1]}
        target=${BASH_REMATCH[2]}

        if [ "$quote" = '<' ] && [[ "$target" =~ $QT_RE ]]; then
            target_layer=qt
        else
            # A quoted include that names a file beside the includer is
            # taken from there; anything else from the source root.
            path=$target
            if [ "$quote" = '"' ] && [ -e "$dir/$target" ]; then
                normalise "$dir/$target"
                path=$NORMALISED
            fi
            layer_of "$path"
            target_layer=$LAYER
            [ -n "$target_layer" ] || continue
        fi

        allowed=" ${MAY_INCLUDE[$own]} "
        if [[ "$allowed" != *" $target_layer "* ]]; then
            echo "$file:$lineno: ${FOLDER[$own]} may not include ${FOLDER[$target_layer]} ($target)"
            status=1
        fi
    done < "$file"
done

if [ $status -ne 0 ]; then
    echo "Allowed: platform/core <- engine <- ui -> platform/desktop -> platform/core; app includes any of them and nothing includes app; only platform/desktop, ui and app include Qt."
fi
exit $status
