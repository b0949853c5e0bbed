#!/usr/bin/env bash
# `hunt bench` runs hunt-bench from hunt's own folder with the words after `bench`, whether hunt
# was started by its path or by name from PATH; a hunt without hunt-bench beside it says so.
set -u
hunt=$1
work=$2
failed=0
out=$(mktemp)
trap 'rm -f "$out"; rm -rf "$work"' EXIT

expect() {
    local code=$1 text=$2 got=$3
    if [ "$got" -ne "$code" ] || ! grep -qF -- "$text" "$out"; then
        echo "FAIL: exit $got (expected $code with \"$text\")"
        head -20 "$out"
        failed=1
    fi
}

"$hunt" bench store --benchmark_filter=store/write --benchmark_min_time=0.001 > "$out" 2>&1
expect 0 "store/write" $?
PATH="$(dirname "$hunt"):$PATH" "$(basename "$hunt")" bench store --benchmark_filter=store/write \
    --benchmark_min_time=0.001 > "$out" 2>&1
expect 0 "store/write" $?

# The window's benchmark needs a display: without one each run says so and is skipped.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$hunt" bench render --level 1 > "$out" 2>&1
expect 0 "ERROR OCCURRED: 'no display: run it under xvfb-run" $?

# The same binary alone in a folder (a hard link keeps its own path; a copy where that fails).
rm -rf "$work" && mkdir -p "$work"
ln "$hunt" "$work/hunt" 2>/dev/null || cp "$hunt" "$work/hunt"
"$work/hunt" bench store > "$out" 2>&1
expect 1 "hunt-bench is missing: this build has no benchmarks" $?
exit $failed
