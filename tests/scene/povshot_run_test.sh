#!/usr/bin/env bash
# /povshot typed in the chat of the real game on a virtual display, its window 960 x 540 from the
# command line:
#   window_view  the scene declares the window's view (50 degrees vertical, the window's own width
#                and height) before its camera; povray renders it at 160 x 90 with the shipped
#                glossy.inc, and the 256 idle drops of the fight's start add no pixel to the
#                picture. The game's screenshot and the render go to the artefacts
#                (povshot_run_game.bmp, povshot_run_render.ppm) for a person to compare.
#   run the script: povshot_run_test.sh <case> <vorlanik> <scratch folder>
set -uo pipefail

case_name=$1
game=$2
work=$3
glossy="$(cd "$(dirname "$0")/../.." && pwd)/data/raytrace/glossy.inc"

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_POVSHOT_TEST_INNER 600 "$@"

# Renders raytrace/$1.pov at 160 x 90 into raytrace/$1.ppm.
render() {
  (cd "$work/run/raytrace" && povray "+I$1.pov" "+O$1.ppm" +FP +W160 +H90 -D >"$1.log" 2>&1) ||
    fail "povray could not render $1.pov: $(tail -n 5 "$work/run/raytrace/$1.log")"
}

case "$case_name" in
  window_view)
    command -v povray >/dev/null || fail "povray is not installed (scripts/install-deps.sh)"
    new_run_folder
    log_chat_lines
    start_game -width 960 -height 540
    [ "$win_w" = 960 ] && [ "$win_h" = 540 ] || fail "the window is $win_w x $win_h, not 960 x 540"
    key t
    xdotool type --delay 150 "/povshot shot.pov"
    sleep 0.5
    key Return
    wait_until 100 0.2 chat_has_line "saved file to raytrace/shot.pov" ||
      fail "no answer to /povshot: $(cat "$work/run/chat.txt" 2>/dev/null)"
    game_shot povshot_game
    kill -TERM "$pid"
    expect_exit 60 "the game did not end within 60 s of SIGTERM"

    scene="$work/run/raytrace/shot.pov"
    view=$(sed -n 2p "$scene")
    [[ "$view" == "#declare Window_View = <50.000000, 960, 540>;"* ]] || fail "the view line is '$view'"
    sed -n 3p "$scene" | grep -q '^Camera(' || fail "no camera after the view: $(sed -n 3p "$scene")"
    [ "$(grep -c '^Blood (' "$scene")" = 256 ] || fail "not 256 drops"
    cp "$glossy" "$work/run/raytrace/glossy.inc"
    grep -v -e '^blob {' -e '^Blood (' -e '^}' "$scene" > "$work/run/raytrace/no_blood.pov"
    render shot
    render no_blood
    # The pixels alone: the header holds the render time.
    pixels=$((160 * 90 * 3))
    cmp -s <(tail -c "$pixels" "$work/run/raytrace/shot.ppm") <(tail -c "$pixels" "$work/run/raytrace/no_blood.ppm") ||
      fail "the idle drops show in the render"
    if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
      mkdir -p "$VK_ARTEFACT_DIR"
      cp "$work/povshot_game.bmp" "$VK_ARTEFACT_DIR/povshot_run_game.bmp"
      cp "$work/run/raytrace/shot.ppm" "$VK_ARTEFACT_DIR/povshot_run_render.ppm"
    fi
    ;;
  *)
    fail "unknown case"
    ;;
esac
exit 0
