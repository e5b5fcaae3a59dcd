#!/bin/bash
# The display goes away under a running game: the game makes the saves of a clean quit
# (default.cfg, history.log), says so in one line of its own in stderr.txt and ends with status 0,
# where Xlib's own handler ended it with status 1 and saved nothing.
#   lost_display  a line typed into the chat, then the virtual display ended under the game.
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"

# The test ends the display itself, so it starts its own rather than running inside one.
rm -rf "$work"
mkdir -p "$work"
start_virtual_display 1280x1024x24 || exit 1
require_display

# Succeeds once the game has answered the typed line: offline, a chat line is not sent.
line_taken() {
  grep -qxF "You are not connected to a server. Use /help for help." "$work/run/chat.txt" 2>/dev/null
}

case "$case_name" in
  lost_display)
    new_run_folder
    log_chat_lines
    start_game
    key Return
    xdotool type --delay 150 "kept line"
    sleep 0.5
    key Return
    wait_until 300 0.1 line_taken || fail "the typed line was not taken: $(cat "$work/run/chat.txt" 2>/dev/null)"
    [ ! -e "$work/run/default.cfg" ] || fail "default.cfg written before the display was lost"
    stop_virtual_display
    expect_exit 120 "the game did not end within 120 s of losing its display"
    grep -qxF "kept line" "$work/run/history.log" || fail "history.log: $(cat "$work/run/history.log" 2>/dev/null)"
    grep -q '^width "' "$work/run/default.cfg" || fail "no default.cfg saved"
    lines=$(grep -c "The display was lost" "$work/run/stderr.txt")
    [ "$lines" = 1 ] || fail "$lines lines saying the display was lost"
    if grep -q "XIO" "$work/run/stderr.txt"; then fail "Xlib's own message in stderr.txt"; fi
    ;;
  *)
    fail "unknown case"
    ;;
esac
exit 0
