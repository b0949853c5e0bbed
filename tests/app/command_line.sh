#!/usr/bin/env bash
# The command line as a user meets it. Each case: expected exit code, a text stderr or stdout must
# hold, and the arguments.
set -u
hunt=$1
fixtures=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

check() {
    local code=$1 text=$2
    shift 2
    "$@" > "$dir/out" 2>&1
    local got=$?
    if [ "$got" -ne "$code" ] || ! grep -qF -- "$text" "$dir/out"; then
        echo "FAIL: $* -> exit $got (expected $code with \"$text\")"
        head -20 "$dir/out"
        failed=1
    else
        echo "ok: $* -> $code"
    fi
}

p=(--prefs "$dir/prefs.json")
check 2 "unknown command frobnicate" "$hunt" frobnicate
check 2 "usage: hunt" "$hunt" frobnicate
check 2 "unknown option --frobnicate" "$hunt" play --headless --frobnicate "${p[@]}"
check 2 "usage: hunt script" "$hunt" script --frobnicate x.json
check 2 "takes no argument 'extra'" "$hunt" play --headless extra "${p[@]}"
check 2 "unknown command frobnicate" "$hunt" help frobnicate
check 0 "usage: hunt bench" "$hunt" help bench
# Each command takes its own options only; another command's is a usage mistake.
check 2 "--level is not an option of hunt script (it is one of hunt play)" "$hunt" script x.json --level 3 --bot "${p[@]}"
check 2 "--bot-skill is not an option of hunt validate" "$hunt" validate --bot-skill expert
check 2 "--minutes is not an option of hunt levels (it is one of hunt soak)" "$hunt" levels --minutes 2
check 2 "usage: hunt bench" "$hunt" bench store --frobnicate 3
check 2 "hunt script takes no argument 'y.json'" "$hunt" script x.json y.json "${p[@]}"
check 0 "usage: hunt play" "$hunt" play --help
check 0 "from the splash scene on" "$hunt" --help
check 0 '| `until` | an expectation |' "$hunt" script --reference
# Values that cannot be used are exit 1, whichever part reads them.
check 1 "--fps takes a number of frames per second" "$hunt" levels --fps 0
check 1 "--levels: '99' is not a level of the scene" "$hunt" levels --levels 99
check 1 "--skills: no bot skill 'wizard'" "$hunt" levels --skills wizard
check 1 "--count takes a whole number" "$hunt" bench animals --count many
check 2 'headless, run `hunt script FILE`' "$hunt" play --headless --script x.json "${p[@]}"
check 1 "--level 99: the game has levels 1 to" "$hunt" play --headless --level 99 "${p[@]}"
check 1 "--level 99: the game has levels 1 to" "$hunt" play --headless --bot --level 99 "${p[@]}"
check 1 "--level 99: the game has levels 1 to" "$hunt" play --level 99 "${p[@]}"
check 1 "no benchmark named bot at level 99" "$hunt" bench bot --level 99
check 1 "no display found" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$hunt" play "${p[@]}"
# Every shipped scene keeps its panels on screen and its texts readable; a panel whose button leaves
# it is rejected.
check 0 "ok: every scene" "$hunt" validate
check 1 "OffscreenPanel.json: Canvas/LevelComplete/Next: the button [1390, 520, 220, 80] leaves the 1280x720 canvas" \
    "$hunt" validate --assets "$fixtures/offscreen_assets"
if grep -qF "Canvas/LevelComplete/Replay" "$dir/out"; then echo "FAIL: the button on screen was reported"; failed=1; fi
# A text too close to the colour behind it is rejected with both colours and the ratio.
check 1 "LowContrastPanel.json: Canvas/Calendar/Day1/Reward: the text #FFD933 on #F2B326 has a contrast of 1.35:1, below the 3:1" \
    "$hunt" validate --assets "$fixtures/low_contrast_assets"
if grep -qF "Canvas/Calendar/Title" "$dir/out"; then echo "FAIL: the readable title was reported"; failed=1; fi
[ ! -e "$dir/prefs.json" ] || { echo "FAIL: a refused run wrote the preference file"; failed=1; }
exit $failed
