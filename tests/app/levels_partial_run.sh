#!/usr/bin/env bash
# A run of part of the levels prints its table and leaves the committed docs/levels.md as it is.
set -u
hunt=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/docs"
echo "the full table" > "$dir/docs/levels.md"
(cd "$dir" && "$hunt" levels --seeds 1 --levels 1 --skills average --fps 30 --jobs 1 > out.md 2> err.txt)
code=$?
failed=0
if [ "$code" -ne 0 ]; then echo "exit $code"; cat "$dir/err.txt"; failed=1; fi
if [ "$(cat "$dir/docs/levels.md")" != "the full table" ]; then echo "FAIL: docs/levels.md was replaced:"; head -5 "$dir/docs/levels.md"; failed=1; fi
if ! grep -q '^| 1 | .* | average |' "$dir/out.md"; then echo "FAIL: no row of level 1 printed:"; cat "$dir/out.md"; failed=1; fi
if ! grep -qF "docs/levels.md is left as it is" "$dir/err.txt"; then echo "FAIL: it did not say so:"; cat "$dir/err.txt"; failed=1; fi
[ "$failed" -eq 0 ] && echo "ok: the partial run printed its table and left docs/levels.md alone"
exit $failed
