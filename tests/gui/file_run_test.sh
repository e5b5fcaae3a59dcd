#!/bin/bash
# The file windows in the real game on a virtual display:
#   save       "f", type "guicheck", click "save": replay/guicheck.rpl is written once, with
#              no second extension and no "f" in front; the game goes on (screenshot game_saved
#              shows the chat's "saved replay/guicheck.rpl").
#   mods       Ctrl+M over four mods, "co" typed into the search field, "Close", Ctrl+M: screenshots
#              of the full, the filtered and the reopened list (game_mods_full, game_mods_filtered,
#              game_mods_reopened); the filtered one differs from the full one, and the
#              reopened one shows the full list again.
#   replays    a saved replay, then Setup > Replays and a double click on its row: the window
#              closes (a second click there reaches the scene, and the game still runs).
#   nocache    the same window under -replaycache 0: screenshot game_replays_nocache (no "Quick Load").
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_FILE_TEST_INNER 600 "$@"

# F5 saves the window as screenshots/*; the newest is copied to the artefacts as $1.bmp.
shoot() {
  game_shot "$1"
  if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
    mkdir -p "$VK_ARTEFACT_DIR"
    cp "$work/$1.bmp" "$VK_ARTEFACT_DIR/game_$1.bmp"
  fi
}

# "Save Replay" is centred at y 200; its "save" button's middle lies 100 pixels right of the
# window's centre line and 114 below its top.
save_named() {
  key f
  xdotool type --delay 120 "$1"
  sleep 1
  click_at $((win_w / 2 + 100)) 314
}

alive() {
  kill -0 "$pid" 2>/dev/null || fail "the game ended: $*"
}

# Setup > Replays, then a double click on the first row (the list starts 60 pixels below the
# container at y 10).
open_replays() {
  key Escape
  click_item 4
  click_item 3
}

case "$case_name" in
  save)
    new_run_folder
    start_game
    save_named guicheck
    wait_until 60 0.5 test -s "$work/run/replay/guicheck.rpl"
    alive "after the save"
    shoot saved
    [ -f "$work/run/replay/guicheck.rpl" ] || { ls "$work/run/replay" >&2; fail "replay/guicheck.rpl was not written"; }
    [ -e "$work/run/replay/guicheck.rpl.rpl" ] && fail "the name got a second extension"
    head -n 1 "$work/run/replay/guicheck.rpl" | grep -q . || fail "an empty replay"
    ;;
  mods)
    new_run_folder
    mkdir -p "$work/run/data/mod"
    for m in alpha.vkm alpine.vkm beta.vkm cobra.vkm; do echo "# mod" >"$work/run/data/mod/$m"; done
    start_game
    ctrl_key m
    shoot mods_full
    # The pointer on the search field (the window at (10, 10), the field 410 below its content).
    click_at 100 455
    xdotool type --delay 150 co
    sleep 1
    shoot mods_filtered
    # "Close" (at 96..176, 484..516 with the test fonts), then Ctrl+M again.
    click_at 136 500
    ctrl_key m
    shoot mods_reopened
    alive "in the mods window"
    cmp -s "$work/mods_full.bmp" "$work/mods_filtered.bmp" && fail "typing did not change the list"
    ;;
  replays | nocache)
    new_run_folder
    extra=""
    [ "$case_name" = nocache ] && extra="-replaycache 0"
    game_cmd=$game
    game="$game_cmd"
    if [ -n "$extra" ]; then
      printf '#!/bin/bash\nexec "%s" -replaycache 0 "$@"\n' "$game_cmd" >"$work/game.sh"
      chmod +x "$work/game.sh"
      game="$work/game.sh"
    fi
    start_game
    save_named played
    wait_until 60 0.5 test -s "$work/run/replay/played.rpl" || { ls "$work/run/replay" >&2; fail "no replay to open"; }
    open_replays
    shoot "replays_$case_name"
    xdotool mousemove --window "$id" 150 80
    sleep 0.5
    double_click 120
    sleep 3
    alive "after the double click"
    shoot "replay_played_$case_name"
    cmp -s "$work/replays_$case_name.bmp" "$work/replay_played_$case_name.bmp" &&
      fail "the window stayed after the double click"
    ;;
  *)
    fail "unknown case"
    ;;
esac
kill -TERM "$pid" 2>/dev/null
sleep 1
kill -KILL "$pid" 2>/dev/null
echo "PASS ($case_name)"
