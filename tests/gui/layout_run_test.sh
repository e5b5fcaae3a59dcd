#!/bin/bash
# What overlaps what on the real game's screen, on a virtual display:
#   sounds_timer  the Sounds window (Ctrl+Y, centred at the top) stays in front of the HUD's
#                 timer when the main menu (Escape, Escape) closes and opens the HUD again:
#                 no pixel of the timer's colour in the window's title bar (screenshots
#                 layout_sounds_*).
#   mod_maker     the Mod Maker's (Alt+M) button row ends inside its 250-pixel page: nothing of
#                 "Next Page" right of the window's edge, and its first tab row ("Adv " last)
#                 ends a few pixels before the page's right edge (screenshot layout_mod_maker).
#   lesson_names  the first Fight School lesson's panel leaves the fighters' names in the HUD's
#                 top corners uncovered (screenshot layout_lesson).
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_LAYOUT_TEST_INNER 600 "$@"

shoot() {
  game_shot "$1"
  if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
    mkdir -p "$VK_ARTEFACT_DIR"
    cp "$work/$1.bmp" "$VK_ARTEFACT_DIR/layout_$1.bmp"
  fi
}

# Pixels of the box WxH+X+Y in shot $1 in the timer's yellow (bright red, green between, little blue).
timer_pixels() {
  convert "$work/$1.bmp" -crop "$2" +repage -fx "r > 0.85 && g > 0.6 && g < 0.9 && b < 0.55 ? 1 : 0" \
    -format "%[fx:round(mean * w * h)]" info:
}

case "$case_name" in
  sounds_timer)
    new_run_folder
    start_game
    ctrl_key y
    key Escape
    key Escape
    for n in 1 2 3; do
      sleep 2
      shoot "sounds_$n"
      # The window is 306 pixels wide, centred, at y 10; its title bar is 30 pixels high.
      count=$(timer_pixels "sounds_$n" "300x28+$((win_w / 2 - 150))+11")
      [ "$count" -eq 0 ] || fail "the timer shows through the Sounds window's title ($count pixels in sounds_$n.bmp)"
    done
    ;;
  mod_maker)
    new_run_folder
    start_game
    xdotool keydown alt; sleep 0.3; xdotool key m; sleep 0.3; xdotool keyup alt; sleep 3
    shoot mod_maker
    # The window at (0, 0) is the page's 250 pixels and its frame wide; its button row lies between
    # y 500 and 530. Right of it the fight's white floor and sky show, no caption and no border.
    d=$(convert "$work/mod_maker.bmp" -crop 16x30+254+500 +repage \
      -format "%[fx:min(minima.r,min(minima.g,minima.b))]" info:)
    awk -v d="$d" 'BEGIN { exit !(d > 0.6) }' || fail "a button sticks out of the Mod Maker (darkest $d right of it)"
    # The tab row lies between y 16 and 41; the page's edge is at x 250. Its last 6 pixels under
    # the captions show the bright window behind the row, not a tab's grey body or border.
    d=$(convert "$work/mod_maker.bmp" -crop 6x1+244+38 +repage \
      -format "%[fx:min(minima.r,min(minima.g,minima.b))]" info:)
    awk -v d="$d" 'BEGIN { exit !(d > 0.6) }' || fail "the tab row reaches the Mod Maker's edge (darkest $d at its end)"
    ;;
  lesson_names)
    new_run_folder
    [ -n "${VK_RUN_DIR:-}" ] || fail "VK_RUN_DIR is not set"
    cp -r "$VK_RUN_DIR/data/script" "$work/run/data/script"
    start_game
    key Escape
    # Fight School, then its first lesson.
    click_item 2
    click_item 0
    sleep 6
    shoot lesson
    # The names stand under the scores in the top corners, 61 to 75 pixels down; beside them the
    # sky stays white where the panel's shade would be.
    for box in 40x14+60+61 40x14+$((win_w - 100))+61; do
      mean=$(convert "$work/lesson.bmp" -crop "$box" +repage -format "%[fx:mean]" info:)
      awk -v m="$mean" 'BEGIN { exit !(m > 0.8) }' || fail "the lesson panel covers a fighter's name (mean $mean in $box)"
    done
    ;;
  *) fail "unknown case" ;;
esac
kill -TERM "$pid"
expect_exit 60 "the game did not end after SIGTERM"
exit 0
