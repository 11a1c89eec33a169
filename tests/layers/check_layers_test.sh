#!/usr/bin/env bash
# Runs the layer check on small source trees, one include each, and checks
# its verdict and the file:line it names.
#
# Usage: bash tests/layers/check_layers_test.sh path/to/check-layers.sh
set -uo pipefail

CHECK=${1:?usage: check_layers_test.sh path/to/check-layers.sh}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

failures=0
n=0

# case <file> <include line> <expected: ok | the report's start>
case_() {
    local file=$1 include=$2 expected=$3
    n=$((n + 1))
    local tree="$WORK/tree$n"
    mkdir -p "$tree/$(dirname "$file")"
    # Every layer has a header, so quoted includes of them resolve; the
    # include under test sits on line 3.
    for layer in platform/core platform/desktop engine ui/main app; do
        mkdir -p "$tree/$layer"
        echo '#pragma once' > "$tree/$layer/Thing.h"
    done
    printf '#pragma once\n// a file under test\n%s\nint x;\n' "$include" > "$tree/$file"

    local out rc
    out=$(bash "$CHECK" "$tree" 2>&1)
    rc=$?
    if [ "$expected" = ok ]; then
        if [ $rc -ne 0 ]; then
            echo "FAIL: $file with '$include' should pass; got rc=$rc:"
            echo "$out"
            failures=$((failures + 1))
        fi
    else
        if [ $rc -ne 1 ] || [[ "$out" != "$expected"* ]]; then
            echo "FAIL: $file with '$include' should report '$expected...'; got rc=$rc:"
            echo "$out"
            failures=$((failures + 1))
        fi
    fi
}

# Allowed directions, the standard library and PCRE2.
case_ engine/A.cpp           '#include "platform/core/Thing.h"'    ok
case_ engine/A.cpp           '#include <string>'                   ok
case_ platform/core/A.cpp    '#include <pcre2.h>'                  ok
case_ platform/desktop/A.cpp '#include "platform/core/Thing.h"'    ok
case_ platform/desktop/A.h   '#include <QWidget>'                  ok
case_ ui/main/A.cpp          '#include "engine/Thing.h"'           ok
case_ ui/main/A.cpp          '#include "platform/desktop/Thing.h"' ok
case_ ui/main/A.cpp          '#include "platform/core/Thing.h"'    ok
case_ ui/main/A.cpp          '#include "Thing.h"'                  ok
case_ app/A.cpp              '#include "ui/main/Thing.h"'          ok
case_ app/A.cpp              '#include <QApplication>'             ok
case_ engine/A.cpp           '// #include "app/Thing.h"'           ok

# Against the arrows.
case_ platform/core/A.cpp    '#include "engine/Thing.h"'           'platform/core/A.cpp:3: platform/core may not include engine'
case_ platform/core/A.h      '#include "platform/desktop/Thing.h"' 'platform/core/A.h:3: platform/core may not include platform/desktop'
case_ engine/A.cpp           '#include "platform/desktop/Thing.h"' 'engine/A.cpp:3: engine may not include platform/desktop'
case_ engine/A.cpp           '#include "ui/main/Thing.h"'          'engine/A.cpp:3: engine may not include ui'
case_ platform/desktop/A.cpp '#include "engine/Thing.h"'           'platform/desktop/A.cpp:3: platform/desktop may not include engine'
case_ platform/desktop/A.cpp '#include "ui/main/Thing.h"'          'platform/desktop/A.cpp:3: platform/desktop may not include ui'
case_ ui/main/A.cpp          '#include "app/Thing.h"'              'ui/main/A.cpp:3: ui may not include app'
case_ ui/main/A.cpp          '  #  include "../../app/Thing.h"'    'ui/main/A.cpp:3: ui may not include app'
case_ platform/desktop/A.cpp '#include <app/Thing.h>'              'platform/desktop/A.cpp:3: platform/desktop may not include app'

# Qt in the engine or the platform core.
case_ engine/A.h             '#include <QString>'                  'engine/A.h:3: engine may not include Qt'
case_ platform/core/A.cpp    '#include <QtCore/QString>'           'platform/core/A.cpp:3: platform/core may not include Qt'
case_ platform/core/A.cpp    '#include <QtWidgets>'                'platform/core/A.cpp:3: platform/core may not include Qt'

[ $failures -eq 0 ]
