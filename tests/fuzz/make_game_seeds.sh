#!/usr/bin/env bash
# Writes game_fuzz seeds into folder $1: each replay of tests/data/replays as it is, and again with
# every number replaced by INT_MAX, by INT_MIN and by 10^20 (as a hostile server sends them), plus
# the NEWGAME line of a server that once made a turn of INT_MAX frames.
#   make_game_seeds.sh <folder>
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
for replay in "$here"/../data/replays/*.rpl; do
  name=$(basename "$replay" .rpl)
  cp "$replay" "$out/$name"
  # Numbers stand after the "N;" of a line and between blanks; the keyword's own digits stay.
  for big in 2147483647 -2147483648 100000000000000000000; do
    sed -E "s/(^|[ ;,])-?[0-9]+(\.[0-9]+)?/\1$big/g" "$replay" > "$out/$name.$big"
  done
done
printf 'NEWGAME 0;5007 21999999 99999999647 2147 2147483647 999\n' > "$out/newgame_int_max"
