#!/bin/bash
# Hostile scripts in the real game on a virtual display: each case types "/loadscript hostile.lua"
# into the chat, waits for the script to have started, then asks for the game's own screenshot
# (F5), which is written only while the main loop goes on drawing and taking events (artefact
# hostile_script_run_<case>.png), and ends the game with SIGTERM, expecting status 0.
#   finaliser_proxy  a userdata from newproxy whose __gc never ends, collected at once
#   finaliser_file   the io library's file metatable given a __gc that never ends
#   finaliser_index  the same metatable sought through a file's __index, then a file collected
#   finaliser_quit   the same metatable sought through a file's __index, left for the quit to collect
#   long_find        string.find with a pattern that backtracks for hours
#   long_gsub        gsub passes over 8 MB, each one a single long library call
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_HOSTILE_SCRIPT_TEST_INNER 900 "$@"

case "$case_name" in
  finaliser_proxy)
    hostile="local p = newproxy(true)
getmetatable(p).__gc = function() while true do end end
p = nil
collectgarbage('collect')" ;;
  finaliser_file)
    hostile="getmetatable(io.stdout).__gc = function() while true do end end
local f = io.tmpfile()
f = nil
collectgarbage('collect')" ;;
  finaliser_index)
    hostile="local mt = io.stdout.__index
mt.__gc = function() while true do end end
local f = io.open('data/script/startup.lua')
f = nil
collectgarbage('collect')" ;;
  finaliser_quit)
    hostile="io.stdout.__index.__gc = function() while true do end end" ;;
  long_find)
    hostile="string.find(string.rep('a', 6000), '.-.-.-b')" ;;
  long_gsub)
    hostile="local s = string.rep('a', 8000000)
for i = 1, 50 do s = s:gsub('a', 'a') end" ;;
  *)
    fail "unknown case" ;;
esac

new_run_folder
mkdir -p "$work/run/data/script"
printf -- "-- no start-up hooks\n" > "$work/run/data/script/startup.lua"
{
  echo "local f = io.open('started.txt', 'w') f:write('started') f:close()"
  echo "$hostile"
} > "$work/run/data/script/hostile.lua"

start_game
key Return
xdotool type --delay 100 "/loadscript hostile.lua"
sleep 0.5
xdotool key Return
for _ in $(seq 300); do
  [ -f "$work/run/started.txt" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended"
  sleep 0.1
done
[ -f "$work/run/started.txt" ] || fail "the script did not start"
# The screenshot key is taken only by a game that still runs its frames.
game_shot "hostile_script_run_$case_name"
if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
  mkdir -p "$VK_ARTEFACT_DIR"
  convert "$work/hostile_script_run_$case_name.bmp" "$VK_ARTEFACT_DIR/hostile_script_run_$case_name.png" ||
    fail "cannot convert the screenshot"
fi
kill -TERM "$pid" 2>/dev/null
expect_exit 60 "the game did not end on SIGTERM"
echo "PASS ($case_name)"
