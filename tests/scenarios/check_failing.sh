#!/usr/bin/env bash
# A scenario that must fail: exit code 1, the expected message, and the preference file untouched.
set -u
hunt=$1
scenario=$2
expected=$(cat "${scenario%.json}.expect")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$hunt" script "$scenario" --prefs "$dir/prefs.json" > "$dir/report.json" 2> "$dir/stderr"
code=$?
if [ "$code" -ne 1 ]; then echo "expected exit code 1, got $code"; exit 1; fi
if ! grep -qF -- "$expected" "$dir/stderr"; then echo "message not found: $expected"; cat "$dir/stderr"; exit 1; fi
if [ -e "$dir/prefs.json" ]; then echo "the preference file was written"; exit 1; fi
echo "failed as expected: $expected"
