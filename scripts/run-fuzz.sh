#!/usr/bin/env bash
# Runs each fuzz target for a set time: scripts/run-fuzz.sh BUILD_DIR SECONDS [TARGET...]
# Without names, every target that has a seed corpus (tests/fuzz/corpus/<target>/); a corpus
# without its fuzz program in the build is a failure, so no target is left out unseen.
# Each works on its own copy of tests/fuzz/corpus/<target> (plus the regression inputs) inside the
# build folder, with the JSON dictionary. Exit 1 when any target found a crash, hang or leak.
set -u
build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
export HUNT_ASSETS="$root/assets"
names=("$@")
failed=()
if [ ${#names[@]} -eq 0 ]; then
    for dir in "$root"/tests/fuzz/corpus/*/; do names+=("$(basename "$dir")"); done
    for program in "$build"/tests/fuzz/fuzz_*; do
        name=$(basename "$program")
        name=${name#fuzz_}
        if [ -x "$program" ] && [ ! -d "$root/tests/fuzz/corpus/$name" ]; then
            echo "fuzz: $program has no seed corpus tests/fuzz/corpus/$name/"
            failed+=("$name")
        fi
    done
fi
for name in "${names[@]}"; do
    if [ ! -x "$build/tests/fuzz/fuzz_$name" ]; then
        echo "fuzz: $name has no program $build/tests/fuzz/fuzz_$name (configure with -DHUNT_FUZZ=ON)"
        failed+=("$name")
        continue
    fi
    work="$build/fuzz-corpus/$name"
    crashes="$build/crashes/$name"
    mkdir -p "$work" "$crashes"
    cp -n "$root/tests/fuzz/corpus/$name/"* "$work/" 2>/dev/null
    [ -d "$root/tests/fuzz/regressions/$name" ] && cp -n "$root/tests/fuzz/regressions/$name/"* "$work/" 2>/dev/null
    dict=()
    [ "$name" != navmesh ] && [ "$name" != wav ] && dict=(-dict="$root/tests/fuzz/json.dict")
    echo "fuzz: $name for ${seconds}s"
    if ! "$build/tests/fuzz/fuzz_$name" "$work" "${dict[@]}" -max_total_time="$seconds" -timeout=20 \
            -rss_limit_mb=4096 -max_len=65536 -artifact_prefix="$crashes/" -print_final_stats=1 \
            > "$build/fuzz-$name.log" 2>&1; then
        echo "fuzz: $name FAILED, see $build/fuzz-$name.log and $crashes"
        failed+=("$name")
    fi
    grep -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "$build/fuzz-$name.log" | tail -1
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failures in ${failed[*]}"
    exit 1
fi
echo "fuzz: ${#names[@]} targets (${names[*]}) each ran ${seconds}s without a crash, hang or sanitizer report"
