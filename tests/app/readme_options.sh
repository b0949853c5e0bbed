#!/usr/bin/env bash
# Every command-line option the README names is one that `hunt` knows (its help texts list it).
set -u
hunt=$1
readme=$2
help=$("$hunt" --help; "$hunt" script --help; "$hunt" bench --help; "$hunt" validate --help; "$hunt" soak --help)
missing=0
for opt in $(grep -oE -- '--[a-z][a-z-]*[a-z]' "$readme" | sort -u); do
  if ! grep -qF -- "$opt" <<<"$help"; then echo "README names $opt, which hunt does not know"; missing=1; fi
done
exit $missing
