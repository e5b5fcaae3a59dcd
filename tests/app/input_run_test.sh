#!/usr/bin/env bash
# Plays the real game with the keyboard and the mouse on a virtual display,
# as a player would: xdotool types and clicks into the window. Every wait is
# bounded; on a time-out the game is killed and the test fails.
#   input_run_test.sh <case> <vorlanik> <input_point> <scratch folder>
# Cases:
#   match_keys  the space key plays the 500-frame offline match to its result and autosave
#               ("k" keeps the camera in the replay); then, in a second game, a click at the
#               point where that camera shows a joint of fighter 0 turns that joint forward.
#   screenshot  F5 and "0" write BMP screenshots.
#   ctrl_f7     Ctrl+F7 starts and stops a POV-Ray animation (raytrace/animation.pov) and takes no
#               screenshot on the way; the plain F5 after it still takes one.
#   startup_quit  a start-up script that runs "quit" ends the game before its first frame, with
#               status 0 and default.cfg written.
set -uo pipefail

case_name=$1
game=$2
point_tool=$3
work=$4

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_INPUT_TEST_INNER 1500 "$@"

quit_game() {
  kill -TERM "$pid"
  expect_exit 30 "the game did not end within 30 s of SIGTERM"
}

# Presses space until the autosave appears (a press during a running turn does
# nothing, so a slow machine needs more than the 50 turns); prints the count.
play_to_autosave() {
  local presses=0
  while [ -z "$(ls "$work/run/autosave" 2>/dev/null)" ]; do
    [ "$presses" -lt 400 ] || fail "no autosave after $presses presses of space"
    kill -0 "$pid" 2>/dev/null || fail "the game ended during the match"
    xdotool key space
    presses=$((presses + 1))
    # The camera keyframe of the first turn's end: the replay then keeps both.
    [ "$presses" -eq 3 ] && xdotool key k
    sleep 0.4
  done
  # The file is complete once the game has closed it.
  sleep 1
  echo "$presses"
}

case "$case_name" in
  match_keys)
    new_run_folder
    start_game
    xdotool key k
    presses=$(play_to_autosave) || exit 1
    echo "space pressed $presses times"
    quit_game
    replay=$(ls "$work/run/autosave"/*.rpl 2>/dev/null | head -n 1)
    [ -n "$replay" ] || fail "the autosave is not a replay: $(ls "$work/run/autosave")"
    grep -q '^#WIN ' "$replay" || fail "the replay has no result line"
    grep -q '^NEWGAME 0;500 ' "$replay" || fail "the replay is not of a 500-frame match: $(grep '^NEWGAME' "$replay")"
    cam=$(grep '^CAM 0;' "$replay" | head -n 1)
    [ -n "$cam" ] || fail "the replay has no camera keyframe at frame 0"
    # Frames are written where a fighter changed: untouched, fighter 0 may have no line at all.
    first_joints=$(grep -m 1 '^JOINT 0;' "$replay")
    cp "$replay" "$work/unclicked.rpl"

    # The same fight seen by the camera of frame 0.
    pick=$("$point_tool" "$work/unclicked.rpl") || fail "no joint of fighter 0 is clickable from $cam"
    read -r joint x y <<<"$pick"
    echo "joint $joint at $x,$y"

    new_run_folder
    start_game
    xdotool mousemove --window "$id" "$x" "$y"
    sleep 0.5
    xdotool click 1
    sleep 0.5
    presses=$(play_to_autosave) || exit 1
    quit_game
    replay=$(ls "$work/run/autosave"/*.rpl 2>/dev/null | head -n 1)
    [ -n "$replay" ] || fail "no autosave in the second game"
    clicked_joints=$(grep -m 1 '^JOINT 0;' "$replay")
    echo "before: $first_joints"
    echo "after:  $clicked_joints"
    echo " ${clicked_joints#*;} " | grep -q " $joint 1 " || fail "joint $joint is not forward after the click: $clicked_joints"
    echo " ${first_joints#*;} " | grep -q " $joint 1 " && fail "joint $joint was forward without the click: $first_joints"
    ;;
  screenshot)
    new_run_folder
    start_game
    xdotool key F5
    wait_until 100 0.2 screenshots_at_least 1
    # Names carry the second: the next one needs a new second.
    sleep 1.2
    xdotool key 0
    wait_until 100 0.2 screenshots_at_least 2
    quit_game
    count=$(ls "$work/run/screenshots" | wc -l)
    [ "$count" -eq 2 ] || fail "$count screenshots, expected 2"
    for f in "$work/run/screenshots"/screenshot-*.bmp; do
      [ "$(head -c 2 "$f")" = "BM" ] || fail "$f is not a BMP"
      [ "$(stat -c %s "$f")" -gt 1000000 ] || fail "$f is too small for 1280 x 720"
    done
    ;;
  ctrl_f7)
    new_run_folder
    mkdir -p "$work/run/raytrace"
    log_chat_lines
    start_game
    ctrl_key F7
    sleep 1
    ctrl_key F7
    wait_until 100 0.3 chat_has_line "Wrote [0-9]+ animation frames" ||
      fail "Ctrl+F7 recorded no animation: $(cat "$work/run/chat.txt" 2>/dev/null)"
    [ -s "$work/run/raytrace/animation.pov" ] || fail "raytrace/animation.pov is empty"
    # A screenshot the releases took would be written by now.
    sleep 3
    count=$(ls "$work/run/screenshots" | wc -l)
    [ "$count" -eq 0 ] || fail "Ctrl+F7 took $count screenshots: $(ls "$work/run/screenshots")"
    xdotool key F5
    wait_until 100 0.2 screenshots_at_least 1
    quit_game
    count=$(ls "$work/run/screenshots" | wc -l)
    [ "$count" -eq 1 ] || fail "the plain F5 took $count screenshots"
    ;;
  startup_quit)
    new_run_folder
    mkdir -p "$work/run/data/script"
    printf 'run_cmd("quit")\n' > "$work/run/data/script/startup.lua"
    cd "$work/run" || exit 1
    "$game" &
    pid=$!
    # Under the sanitizers and software GL a start takes a while; the quit must not wait for a player.
    expect_exit 120 "the game still runs 120 s after its start-up script asked to quit"
    [ -s "$work/run/default.cfg" ] || fail "no default.cfg written on the way out"
    ;;
  *)
    fail "unknown case"
    ;;
esac
exit 0
