#!/usr/bin/env bash
# The README's desktop controls table is `hunt keys`'s output, row for row.
set -u
hunt=$1
readme=$2
readme_table=$(awk '/^Desktop controls/{on=1; next} on && /^\|/{print; seen=1; next} on && seen{exit}' "$readme")
generated=$("$hunt" keys)
if [ "$readme_table" != "$generated" ]; then
  echo "the README's key table differs from hunt keys:"
  diff <(echo "$readme_table") <(echo "$generated")
  exit 1
fi
echo "the README's key table is hunt keys's"
