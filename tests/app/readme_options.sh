#!/usr/bin/env bash
# The README's command table and `--help` agree: every option a row names is one its command takes,
# the common options are those of play, script and soak, and every option a command's help lists
# is named in the README.
set -u
hunt=$1
readme=$2
failed=0
commands=(play script bench validate soak levels)
declare -A help
for c in "${commands[@]}"; do help[$c]=$("$hunt" "$c" --help); done
options() { grep -oE -- '--[a-z][a-z-]*[a-z]' | sort -u; }

# Each row of the command table: the options it names belong to the command it starts with.
while IFS= read -r row; do
  first=${row#| }
  first=${first%% |*}
  command=play
  for c in "${commands[@]}"; do
    if grep -qE "\`hunt $c( |\`)" <<<"$first"; then command=$c; fi
  done
  for opt in $(options <<<"$row"); do
    if ! grep -qF -- "$opt" <<<"${help[$command]}"; then
      echo "README's row for hunt $command names $opt, which hunt $command --help does not list"
      failed=1
    fi
  done
done < <(grep -E '^\| `hunt' "$readme")

# The common options.
common=$(sed -n '/^Common options of/,/^$/p' "$readme" | sed -n '1,/\. `play`/p')
for opt in $(options <<<"$common"); do
  for c in play script soak; do
    if ! grep -qF -- "$opt" <<<"${help[$c]}"; then echo "README names $opt as common; hunt $c does not take it"; failed=1; fi
  done
done

# Every option of every command is in the README.
for c in "${commands[@]}"; do
  for opt in $(grep -oE -- '^ +(-h,)?--[a-z][a-z-]*[a-z]' <<<"${help[$c]}" | options); do
    if ! grep -qE -- "$opt([^a-z-]|\$)" "$readme"; then echo "hunt $c takes $opt, which the README does not name"; failed=1; fi
  done
done
# The bot's summary: the README's example names the fields that hunt play --help lists, in order.
fields() { grep -oE '[a-z]+=' | tr -d '\n'; }
helped=$(grep -E '^ +result= ' <<<"${help[play]}" | fields)
example=$(grep -oE '`result=[^`]*`' "$readme" | head -1 | fields)
if [ -z "$helped" ] || [ "$helped" != "$example" ]; then
  echo "the bot's summary: hunt play --help gives fields '$helped', the README's example '$example'"
  failed=1
fi
# And both say that the soak's lines count the adverts.
if ! grep -qF 'ads=N' <<<"${help[soak]}" || ! grep -E '^\| `hunt soak' "$readme" | grep -qF 'ads=N'; then
  echo "hunt soak --help and the README's row for hunt soak do not both name ads=N"
  failed=1
fi

[ "$failed" -eq 0 ] && echo "the README and the help of ${commands[*]} agree"
exit $failed
