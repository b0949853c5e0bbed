#!/usr/bin/env bash
# Bad values on the command line and in scenarios: each must give its message and a non-zero exit,
# and must not leave a saved level behind.
set -u
hunt=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefs="$dir/prefs.json"
echo "a file where the folder should be" > "$dir/blocked"
failures=0

# expect_error "message" args...
expect_error() {
    local expected=$1
    shift
    timeout 120 ${wrapper:-} "$hunt" "$@" > "$dir/out" 2> "$dir/err" < /dev/null
    local code=$?
    if [ "$code" -eq 0 ] || [ "$code" -ge 124 ]; then
        echo "FAIL: hunt $*: exit code $code"
        failures=$((failures + 1))
    elif ! cat "$dir/err" "$dir/out" | grep -qF -- "$expected"; then
        echo "FAIL: hunt $*: no message '$expected' in:"
        cat "$dir/err"
        failures=$((failures + 1))
    else
        echo "ok: hunt $*: $expected"
    fi
}

scenario() {
    echo "$2" > "$dir/$1.json"
    echo "$dir/$1.json"
}

expect_error "--seconds takes a number" play --headless --seconds nan --prefs "$prefs"
expect_error "--seconds takes a number" play --headless --seconds inf --prefs "$prefs"
expect_error "--seconds takes a number" play --headless --seconds 5abc --prefs "$prefs"
expect_error "--seconds takes a number" play --headless --seconds 1e999 --prefs "$prefs"
expect_error "--prefs needs the path" play --headless --prefs ""
expect_error "--assets /nonexistent is not a folder" play --headless --assets /nonexistent
expect_error "--assets /nonexistent is not a folder" validate --assets /nonexistent
expect_error "--remote-config ftp://host/config: only http:// and https://" play --headless --remote-config ftp://host/config --prefs "$prefs"
# A device node of our own, never the system's /dev/null.
if mknod "$dir/null" c 1 3 2> /dev/null; then
    expect_error "$dir/null is a device" play --headless --seconds 0.1 --prefs "$dir/null"
fi
mkfifo "$dir/pipe"
expect_error "is a named pipe" play --headless --seconds 0.1 --prefs "$dir/pipe"
expect_error "cannot write the report /dev/full" play --headless --seconds 0.1 --prefs "$prefs" --report /dev/full
# The window fails the same way (Mesa and X keep allocations to the end: not our leaks).
if command -v xvfb-run > /dev/null; then
    printf '#!/bin/sh\nSDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"\n' > "$dir/in-window"
    chmod +x "$dir/in-window"
    wrapper="$dir/in-window" expect_error "cannot write the report $dir/missing/report.json (No such file or directory)" \
        play --screenshot "$dir/shot.png" --report "$dir/missing/report.json" --prefs "$prefs"
    wrapper="$dir/in-window" expect_error "progress was not saved: prefs: cannot save $dir/blocked/prefs.json" \
        play --screenshot "$dir/shot.png" --prefs "$dir/blocked/prefs.json"
fi
expect_error "cannot write the log file /dev/full" play --headless --bot --seconds 2 --prefs "$prefs" --log /dev/full
expect_error "cannot write the report /dev/full" script "$(scenario ok '{"steps": [{"frames": 1}]}')" --report /dev/full
expect_error "is a named pipe" script "$(scenario ok '{"steps": [{"frames": 1}]}')" --prefs "$dir/pipe"
expect_error "progress was not saved: prefs: cannot save" script "$(scenario ok '{"steps": [{"frames": 1}]}')" --prefs "$dir/blocked/prefs.json"
expect_error '"fps" takes a whole number' script "$(scenario fps '{"fps": 0, "steps": [{"frames": 1}]}')"
expect_error '"frames" takes a whole number' script "$(scenario frames '{"steps": [{"frames": 4294967296}]}')"
expect_error '"frames" takes a whole number' script "$(scenario negative '{"steps": [{"frames": -1}]}')"
expect_error '"advance_clock" takes seconds' script "$(scenario clock '{"steps": [{"advance_clock": 1e300}]}')"
python3 -c "print('{\"steps\": ' + '[' * 200000 + ']' * 200000 + '}')" > "$dir/deep.json"
expect_error "nested deeper than" script "$dir/deep.json"

# validate checks the folder it is given, not the built-in assets.
mkdir -p "$dir/assets/scenes" "$dir/assets/templates"
echo '{"name": "Broken", "objects": [{"name": "M", "layer": 1e999}]}' > "$dir/assets/scenes/Broken.json"
echo '{"name": "loop", "object": {"name": "Loop", "children": [{"template": "loop"}]}}' > "$dir/assets/templates/loop.json"
expect_error "$dir/assets/scenes/Broken.json: not valid JSON" validate --assets "$dir/assets"
expect_error "template 'loop' includes itself (loop -> loop)" validate --assets "$dir/assets"

# Progress that cannot be saved is said and fails the run.
expect_error "progress was not saved: prefs: cannot save $dir/blocked/prefs.json" play --headless --seconds 0.5 --prefs "$dir/blocked/prefs.json"
# Another process holding the file's lock: this run reads but never writes.
wrapper="flock $prefs.lock" expect_error "is in use by another process" play --headless --seconds 0.5 --prefs "$prefs"

# A level the game does not hold is refused before anything is saved.
echo '{"format": 1, "keys": {"level": {"type": "int", "value": 2}}}' > "$prefs"
expect_error "--level 99: the game has levels 1 to" play --headless --level 99 --prefs "$prefs"
if ! grep -q '"level": {"type": "int", "value": 2}' "$prefs"; then
    echo "FAIL: the saved level changed:"
    cat "$prefs"
    failures=$((failures + 1))
fi

exit $((failures > 0))
