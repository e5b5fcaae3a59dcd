#!/usr/bin/env bash
# Starts the built game in the run folder the build made (build/<type>/run),
# as scripts/run.sh does, and checks the folder was complete: its textures,
# sounds, shop replay and scripts are there, and the game wrote no
# "failed to load", "cannot open" or "Unable to" line to stderr.txt.
# Builds nothing: the folder must come from building the game alone.
#   run_folder_test.sh <run folder> <vorlanik>
set -uo pipefail

run=$1
game=$2

fail() {
  echo "FAIL (run_folder): $*" >&2
  [ -f "$run/stderr.txt" ] && { echo "--- stderr.txt:" >&2; cat "$run/stderr.txt" >&2; }
  exit 1
}

. "$(dirname "$0")/../support/virtual_display.sh"
if [ -z "${VK_RUN_TEST_INNER:-}" ]; then
  VK_RUN_TEST_INNER=1 run_in_virtual_display 400 1280x1024x24 bash "$0" "$@"
fi
require_display

cd "$run" || fail "no run folder $run"
for f in data/script/startup.lua data/textures/.generated data/sounds/.generated replay/system/zulishop.rpl \
         data/fonts/vorlanik.ttf; do
  [ -e "$f" ] || fail "the run folder lacks $f"
done
# The faces the windows are laid out and tested with (tests/support/test_fonts.h): a wider small
# face would push text out of the fixed-size fields.
dejavu=/usr/share/fonts/truetype/dejavu
for pair in vorlanik.ttf:DejaVuSansCondensed-Bold.ttf ascii.ttf:DejaVuSans.ttf misc.ttf:DejaVuSansMono.ttf; do
  cmp -s "data/fonts/${pair%%:*}" "$dejavu/${pair#*:}" || fail "data/fonts/${pair%%:*} is not ${pair#*:}"
done

# The player's own settings in this folder stay as they were.
saved_cfg=""
if [ -f default.cfg ]; then saved_cfg=$(mktemp); cp default.cfg "$saved_cfg"; fi
restore() { if [ -n "$saved_cfg" ]; then mv "$saved_cfg" default.cfg; else rm -f default.cfg; fi; }

# A virtual display offers no multisampled visual: without antialiasing the
# window is made at the first try, as on a player's graphics card.
"$game" -antialiasing 0 &
pid=$!
# The window first, then its title with the frame rate once 100 passes ran
# (slow on a loaded machine's software GL: waited for, but not required).
found=""
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  if xdotool search --name '^VORLANIK' >/dev/null 2>&1; then found=1; break; fi
  sleep 0.2
done
[ -n "$found" ] || { kill -KILL "$pid" 2>/dev/null; wait "$pid"; restore; fail "no game window"; }
for _ in $(seq 450); do
  kill -0 "$pid" 2>/dev/null || break
  xdotool search --name '^VORLANIK.*fps:[0-9]+$' >/dev/null 2>&1 && break
  sleep 0.2
done
# A few seconds of the start screen and the scene behind it, which load the
# textures, sounds and the start-up script.
sleep 5
kill -TERM "$pid"
for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; wait "$pid"; restore; fail "the game did not end after SIGTERM"; }
wait "$pid"
status=$?
restore
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
# A first start has no stored login yet: that line is the one "Unable to" a
# complete folder still gives.
bad=$(grep -E 'failed to load|cannot open|Unable to' stderr.txt | grep -vxF 'Unable to retrieve login information')
[ -z "$bad" ] || fail "stderr.txt reports missing files: $bad"
exit 0
