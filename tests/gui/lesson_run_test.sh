#!/bin/bash
# The Fight School's lessons in the real game on a virtual display, each opened from the main
# menu's "Fight School" entry (cases lesson1 .. lesson4, the menu's items 0 .. 3):
#   - the lesson's first text shows (screenshot artefact <case>_first.bmp);
#   - lesson1 only: the keys N, 1 and space finish it (the lesson reports that it is complete);
#   - Escape leaves the lesson for the main menu, whose "Quit" ends the game with status 0.
# The run folder's scripts are those the build copied (VK_RUN_DIR), which must hold the four
# lesson scripts.
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_LESSON_TEST_INNER 900 "$@"

button_h=26
lessons=(tutorial/tutorial6.lua tutorial/tutorial7.lua tutorial/tutorial8.lua tutorial/fight_vav_v01.lua)

case "$case_name" in
  lesson1) item=0 ;;
  lesson2) item=1 ;;
  lesson3) item=2 ;;
  lesson4) item=3 ;;
  *) fail "unknown case" ;;
esac

[ -n "${VK_RUN_DIR:-}" ] || fail "VK_RUN_DIR is not set"
for f in startup.lua tutorial/lesson.lua "${lessons[@]}"; do
  [ -f "$VK_RUN_DIR/data/script/$f" ] || fail "the built run folder lacks data/script/$f"
done

new_run_folder
cp -r "$VK_RUN_DIR/data/script" "$work/run/data/script"
# What the scripts print, read once the game has ended.
exec 3>&1 >"$work/stdout.txt"
start_game
key Escape
click_item 2
click_item "$item"
sleep 3
game_shot "${case_name}_first"
if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
  mkdir -p "$VK_ARTEFACT_DIR"
  cp "$work/${case_name}_first.bmp" "$VK_ARTEFACT_DIR/${case_name}_first.bmp"
fi
if [ "$case_name" = lesson1 ]; then
  key n
  key 1
  key space
  sleep 4
fi
key Escape
kill -0 "$pid" 2>/dev/null || fail "the game ended on the way"
click_item 6
expect_exit 30 "the main menu's Quit did not end the game: Escape left no menu"
exec 1>&3 3>&-
# A script that fails while it runs says so in stderr.txt.
if grep -q "Lua script error" "$work/run/stderr.txt"; then
  fail "the script failed: $(grep -m1 "Lua script error" "$work/run/stderr.txt")"
fi
if [ "$case_name" = lesson1 ]; then
  grep -qx "Fight School: Lesson 1: Joints and turns complete" "$work/stdout.txt" ||
    fail "lesson 1 was not finished: $(cat "$work/stdout.txt")"
fi
echo "PASS ($case_name)"
