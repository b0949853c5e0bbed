#!/usr/bin/env bash
# Every module folder has its page: each folder of engine/, services/, game/ and tools/, and fpskit,
# app and bench, must be a row of docs/modules/README.md whose pages exist. Names each one missing.
set -euo pipefail
cd "$(dirname "$0")/.."
index=docs/modules/README.md
failures=0
for dir in engine/*/ services/*/ game/*/ tools/*/ fpskit/ app/ bench/; do
    dir=${dir%/}
    row=$(grep -F "| \`$dir\` |" "$index" || true)
    if [ -z "$row" ]; then
        echo "check-module-pages: $dir has no row in $index" >&2
        failures=$((failures + 1))
        continue
    fi
    for page in $(echo "$row" | grep -oE '\]\([^)]+\)' | sed 's/^](//; s/)$//'); do
        if [ ! -f "docs/modules/$page" ]; then
            echo "check-module-pages: $dir: docs/modules/$page does not exist" >&2
            failures=$((failures + 1))
        fi
    done
done
[ "$failures" -eq 0 ] || exit 1
echo "check-module-pages: every module folder has its page"
