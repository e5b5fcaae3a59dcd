#!/usr/bin/env bash
# Plays the standard fight (tests/support/standard_fight.moves, 500 frames)
# headless under valgrind's callgrind and prints how its instructions split
# between the physics engine's collision pass, its world step and everything
# else. Instruction counts hardly vary between machines and runs, so the
# split can be compared anywhere.
#   scripts/profile-fight.sh [BUILD_DIR]
# BUILD_DIR defaults to build/profile; a directory that is not configured yet
# is configured as a Release build. Needs valgrind (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/profile}
for tool in valgrind callgrind_annotate; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing; scripts/install-deps.sh installs it" >&2
    exit 1
  fi
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVK_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target fight_cli >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
  "$build/bench/fight_cli" -frames 500 -moves tests/support/standard_fight.moves -o "$work/fight.rpl" \
  >"$work/fight.txt" 2>"$work/valgrind.txt" || {
  cat "$work/fight.txt" "$work/valgrind.txt" >&2
  echo "The standard fight failed under callgrind" >&2
  exit 1
}
echo "fight: $(cat "$work/fight.txt")"
echo "replay md5: $(md5sum <"$work/fight.rpl" | cut -d' ' -f1)"

# Inclusive counts: the collision pass with the near callback it runs, the
# world step with everything below it.
callgrind_annotate --inclusive=yes --threshold=100 "$work/callgrind.out" 2>/dev/null | awk '
  function count(s) { gsub(/,/, "", s); return s + 0 }
  /PROGRAM TOTALS/ { total = count($1) }
  /[:]dSpaceCollide( |$)/ { collide += count($1) }
  /[:]dWorldStep( |$)/ { step += count($1) }
  END {
    if (total == 0) { print "No instruction counts in the profile" > "/dev/stderr"; exit 1 }
    other = total - collide - step
    printf "instructions     %15.0f\n", total
    printf "collision pass   %15.0f  %5.1f%%\n", collide, 100 * collide / total
    printf "world step       %15.0f  %5.1f%%\n", step, 100 * step / total
    printf "everything else  %15.0f  %5.1f%%\n", other, 100 * other / total
  }'
