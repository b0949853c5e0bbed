#!/usr/bin/env bash
# The scenario reference in docs/ARCHITECTURE.md is what `hunt script --reference` prints from the
# runner's own tables.
set -u
hunt=$1
doc=$2
documented=$(sed -n '/^<!-- scenario reference: begin -->$/,/^<!-- scenario reference: end -->$/p' "$doc" | sed '1d;$d')
if [ -z "$documented" ]; then echo "no scenario reference between its comment lines in $doc"; exit 1; fi
if ! diff -u <(printf '%s\n' "$documented") <("$hunt" script --reference); then
  echo "the scenario reference in $doc differs from \`hunt script --reference\` (above); put the output in its place"
  exit 1
fi
echo "the scenario reference in $doc is the runner's"
