#!/bin/bash
# The ZuliShop in the real game on a virtual display (case shop): the main menu's "ZuliShop"
# entry shows fighter 0 in the shop view with the item list (screenshot artefact shop_open.bmp);
# a click on an item tries it on fighter 0 (shop_item.bmp); "Buy" with no web browser to start says
# so in the chat (shop_buy.bmp); "Close" puts fighter 0's own look and
# trails back; Escape then opens the main menu, whose "Quit" ends the game with status 0. The run
# folder's scripts are those the build copied (VK_RUN_DIR).
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_SHOP_TEST_INNER 900 "$@"

button_h=26

[ -n "${VK_RUN_DIR:-}" ] || fail "VK_RUN_DIR is not set"
for f in startup.lua zulishop/zulishop2.lua; do
  [ -f "$VK_RUN_DIR/data/script/$f" ] || fail "the built run folder lacks data/script/$f"
done

artefact() {
  if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
    mkdir -p "$VK_ARTEFACT_DIR"
    cp "$work/$1.bmp" "$VK_ARTEFACT_DIR/$1.bmp"
  fi
}

# Row i (0 the first item) of the shop's list: 300 pixels wide at the right edge, rows of 30
# pixels from y 110.
shop_row() {
  click_at $((win_w - 300 + 60)) $((60 + 50 + $1 * 30 + 15))
}

new_run_folder
cp -r "$VK_RUN_DIR/data/script" "$work/run/data/script"
# Every chat line goes to chat.txt as well.
cat >> "$work/run/data/script/startup.lua" <<'LUA'
add_hook('console', 'chat_copy', function(s, t)
  local f = io.open('chat.txt', 'a')
  f:write(s .. '\n')
  f:close()
end)
LUA
# The game finds no web browser to start, whatever this machine has.
printf '#!/bin/bash\nPATH=/nonexistent exec "%s" "$@"\n' "$game" >"$work/game.sh"
chmod +x "$work/game.sh"
game="$work/game.sh"
exec 3>&1 >"$work/stdout.txt"
start_game
key Escape
click_item 3
sleep 3
game_shot shop_open
artefact shop_open
shop_row 1
sleep 1
game_shot shop_item
artefact shop_item
# "Buy" follows the seven items.
shop_row 7
sleep 1
game_shot shop_buy
artefact shop_buy
grep -qx "Unable to start a web browser" "$work/run/chat.txt" 2>/dev/null ||
  fail "Buy without a browser said nothing in the chat: $(cat "$work/run/chat.txt" 2>/dev/null)"
# Close is the last row.
shop_row 8
sleep 1
key Escape
kill -0 "$pid" 2>/dev/null || fail "the game ended on the way"
click_item 6
expect_exit 30 "the main menu's Quit did not end the game"
exec 1>&3 3>&-
# A script that fails while it runs says so in stderr.txt.
if grep -q "Lua script error" "$work/run/stderr.txt"; then
  fail "the script failed: $(grep -m1 "Lua script error" "$work/run/stderr.txt")"
fi
grep -qx "ZuliShop: trying Sapphire Torso" "$work/stdout.txt" || fail "no item was tried: $(cat "$work/stdout.txt")"
grep -qx "ZuliShop closed, look restored" "$work/stdout.txt" || fail "the shop did not close with the own look: $(cat "$work/stdout.txt")"
echo "PASS ($case_name)"
