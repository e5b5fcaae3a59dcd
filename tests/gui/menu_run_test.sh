#!/bin/bash
# The game's menus driven with the keyboard and the mouse on a virtual display:
#   main_menu    Escape shows the main menu (screenshot artefact main_menu.bmp), Escape returns to
#                play, Escape shows the menu again and "Quit" ends the game with status 0.
#   setup_utils  Setup, Utils, Back, Utils, then Escape twice come back to the main menu, where
#                "Quit" ends the game.
#   credits      "Credits" rolls the credits; they end on the main menu, where "Quit" ends the game.
# Each case ends with the click on "Quit": a wrong screen on the way leaves the game running.
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_MENU_TEST_INNER 900 "$@"

# Button i of a menu page: the 350 x 450 page is centred, its buttons stand at x 70 from y 200,
# 3 pixels apart, each as high as the toolkit made it under the GUI's small widget font (the test
# fonts' 18-pixel line and 4 pixels above and below); the pointer goes to the button's middle.
button_h=26
# Moves the pointer onto item i, one pixel off and back so the page sees it enter.
hover_item() {
  local page_x=$((win_w / 2 - 175))
  local x=$((page_x + 70 + 40))
  local y
  y=$(item_y "$1")
  xdotool mousemove --window "$id" "$x" $((y - 40))
  sleep 0.3
  xdotool mousemove --window "$id" "$x" "$y"
  sleep 0.3
}

# The window as the X server shows it now, into $work/$1.png: what a failure leaves to look at.
shot() {
  import -window "$id" "$work/$1.png" 2>/dev/null
}

# Waits up to $1 seconds for the game to end; fails unless its status is 0.
case "$case_name" in
  main_menu)
    new_run_folder
    start_game
    key Escape
    key F5
    for _ in $(seq 100); do
      [ "$(ls "$work/run/screenshots" | wc -l)" -ge 1 ] && break
      sleep 0.2
    done
    shot=$(ls "$work/run/screenshots"/* 2>/dev/null | head -n 1)
    [ -n "$shot" ] || fail "no screenshot of the main menu"
    if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
      mkdir -p "$VK_ARTEFACT_DIR"
      cp "$shot" "$VK_ARTEFACT_DIR/main_menu.bmp"
    fi
    # Back to play, and to the menu again: a menu left open would close here instead.
    key Escape
    key Escape
    click_item 6
    expect_exit 30
    ;;
  setup_utils)
    new_run_folder
    start_game
    key Escape
    shot main
    click_item 4
    shot setup
    click_item 2
    shot utils
    click_item 6
    shot back
    click_item 2
    shot utils_again
    key Escape
    key Escape
    kill -0 "$pid" 2>/dev/null || fail "the game ended on the way"
    shot before_quit
    click_item 6
    expect_exit 30
    ;;
  credits)
    new_run_folder
    start_game
    key Escape
    click_item 5
    # A click on the rolling credits would reach the scene (and pick a fighter): the pointer only
    # moves over Quit's place, and Return presses the button that the pointer gives the focus.
    start=$SECONDS
    hover_item 6
    key Return
    kill -0 "$pid" 2>/dev/null || fail "Quit was there while the credits roll"
    # The game closes its window on Quit; a sanitized build's checks at exit may keep the process
    # for minutes more on a loaded machine, and expect_exit waits for that.
    for _ in $(seq 200); do
      kill -0 "$pid" 2>/dev/null && window_open || break
      sleep 2
      hover_item 6
      key Return
    done
    expect_exit 10
    echo "the credits ended within $((SECONDS - start)) s"
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
