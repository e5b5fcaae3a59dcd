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
#   replay_heads  the replay shown at start-up, where vav stands over zuli lying down, shows vav
#                 (his blue torso) and the top of his head: no body touches the window's top edge
#                 once zuli lies, and a head shows in the picture's top quarter (screenshots
#                 layout_replay_heads_*).
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_LAYOUT_TEST_INNER 850 "$@"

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
  replay_heads)
    new_run_folder
    mkdir -p "$work/run/replay" "$work/run/data/script"
    cp "$(dirname "$0")/../data/replays/standing_over.rpl" "$work/run/replay/" || fail "no replay to show"
    # The frame the scene shows, written as it is drawn.
    cat > "$work/run/data/script/startup.lua" <<'LUA'
set_event_hook('draw3d', function()
  local f = io.open('frame.txt', 'w')
  f:write(get_world_state().match_frame .. '\n')
  f:close()
end)
LUA
    start_game
    # zuli lies on the floor from about frame 150 of this replay on and vav stands until its end.
    frame_at_least() {
      local f
      f=$(cat "$work/run/frame.txt" 2>/dev/null)
      [ -n "$f" ] && [ "$f" -ge "$1" ] && [ "$f" -le 480 ]
    }
    for n in 1 2; do
      # A loaded machine draws a few frames a second.
      wait_until 800 0.5 frame_at_least $((130 + 60 * n)) || fail "the replay did not reach frame $((130 + 60 * n))"
      shot="$work/replay_heads_$n.png"
      import -window "$id" "$shot" || fail "cannot save the window"
      [ -n "${VK_ARTEFACT_DIR:-}" ] && { mkdir -p "$VK_ARTEFACT_DIR"; cp "$shot" "$VK_ARTEFACT_DIR/layout_replay_heads_$n.png"; }
      # vav's blue torso (65, 177, 221) is in the picture, away from the HUD's corners and lines.
      blue=$(convert "$shot" -crop "$((win_w - 160))x$((win_h - 180))+80+90" +repage -fuzz 12% \
        -fill white +opaque "#41B1DD" -fill black -opaque "#41B1DD" -format "%[fx:round((1 - mean) * w * h)]" info:)
      [ "$blue" -ge 100 ] || fail "vav's torso is not in replay_heads_$n.png ($blue blue pixels)"
      # The top three rows are sky left and right of the timer (and clear of the corner scores):
      # a head cut off by the edge darkens them.
      for box in "$((win_w / 2 - 150))x3+80+0" "$((win_w / 2 - 150))x3+$((win_w / 2 + 70))+0"; do
        d=$(convert "$shot" -crop "$box" +repage -format "%[fx:min(minima.r,min(minima.g,minima.b))]" info:)
        awk -v d="$d" 'BEGIN { exit !(d > 0.8) }' ||
          fail "a body touches the top edge in $box of replay_heads_$n.png (darkest $d)"
      done
      # vav, on the left, shows in the top quarter left of the timer: his head.
      d=$(convert "$shot" -crop "$((win_w / 2 - 160))x$((win_h / 4 - 40))+80+40" +repage \
        -format "%[fx:min(minima.r,min(minima.g,minima.b))]" info:)
      awk -v d="$d" 'BEGIN { exit !(d < 0.7) }' || fail "no head in the top quarter of replay_heads_$n.png (darkest $d)"
    done
    ;;
  *) fail "unknown case" ;;
esac
kill -TERM "$pid"
expect_exit 60 "the game did not end after SIGTERM"
exit 0
