#!/bin/bash
# Hostile files and commands in the real game on a virtual display. In each case the game must come
# up, keep drawing frames (its title shows the frame rate, renewed every 100 passes) and end with
# status 0 on SIGTERM, writing default.cfg.
#   resolution  profile.vks asks for a 100000 x 100000 window: refused, the window keeps its size.
#   fifo        profile.vks names a FIFO as command file, mod, script, world shader, replay and a
#               player's item.dat, and the files read under fixed names (history.log, vk_login.dat,
#               data/stats.dat) are FIFOs: each is refused instead of waiting for a writer.
#   stale       a replay save a kill cut off ("replay/cut.rpl.tmp") is the only file of the replay
#               folder: it is removed at start, neither listed nor opened.
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_HOSTILE_TEST_INNER 900 "$@"

# Waits up to $1 seconds for the title to show the frame rate: the main loop is drawing.
wait_for_frames() {
  for _ in $(seq $(($1 * 5))); do
    kill -0 "$pid" 2>/dev/null || fail "the game ended"
    xdotool getwindowname "$id" 2>/dev/null | grep -Eq ' fps:[0-9]+$' && return 0
    sleep 0.2
  done
  fail "no frame rate in the title within $1 s: '$(xdotool getwindowname "$id" 2>/dev/null)'"
}

quit_and_check() {
  kill -TERM "$pid"
  expect_exit 60 "the game did not end within 60 s of SIGTERM"
  [ -f "$work/run/default.cfg" ] || fail "no default.cfg written"
}

new_run_folder
run="$work/run"
case "$case_name" in
  resolution)
    printf 'resolution 100000 100000\n' > "$run/profile.vks"
    start_game
    wait_for_frames 120
    [ "$win_w" -lt 100000 ] || fail "window is $win_w wide"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" = "$win_w" ] && [ "$HEIGHT" = "$win_h" ] || fail "window became $WIDTH x $HEIGHT"
    quit_and_check
    grep -qxF "width \"$win_w\"" "$run/default.cfg" || fail "default.cfg: $(grep '^width' "$run/default.cfg")"
    ;;
  fifo)
    mkdir -p "$run/data/mod" "$run/data/script" "$run/data/shader" "$run/custom/fifo"
    for f in fifo.vks data/mod/fifo.vkm data/script/fifo.lua data/shader/fifo.inc replay/fifo.rpl \
      custom/fifo/item.dat history.log vk_login.dat data/stats.dat; do
      mkfifo "$run/$f" || fail "cannot make the FIFO $f"
    done
    printf '%s\n' "exec fifo.vks" "loadmod fifo.vkm" "loadscript fifo.lua" "loadworldshader fifo.inc" \
      "loadreplay fifo.rpl" "loadplayer 0 fifo" > "$run/profile.vks"
    start_game
    wait_for_frames 120
    quit_and_check
    ;;
  stale)
    printf 'VERSION 0;12\nNEWGAME 0;0 10 500\nFRA' > "$run/replay/cut.rpl.tmp"
    start_game
    wait_for_frames 120
    [ ! -e "$run/replay/cut.rpl.tmp" ] || fail "the cut-off replay is still there"
    grep -qxF "Removed replay/cut.rpl.tmp, left by an interrupted save" "$run/stderr.txt" ||
      fail "stderr.txt: $(cat "$run/stderr.txt")"
    grep -qxF "replay folder is empty" "$run/stderr.txt" || fail "a replay was opened: $(cat "$run/stderr.txt")"
    quit_and_check
    ;;
  *)
    fail "unknown case"
    ;;
esac
exit 0
