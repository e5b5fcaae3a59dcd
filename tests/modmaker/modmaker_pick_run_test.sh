#!/bin/bash
# Picking, dragging and the Misc and Console pages of the mod editor in the real game on a
# virtual display, driven with xdotool:
#   drag       a click on the front fighter's head switches the editor to the second area, whose
#              Body page edits it (artefact modmaker_pick.bmp); press, release, press again and
#              50 px up: the rewritten mod moves only that head, upwards, x and y as the camera's
#              pitch gives (the exact 0.5 of a level camera is the GL test's; the game offers no
#              way to level its camera from outside). The mod exported and played
#              ("vorlanik <name>.vkm") has the head where it was dragged.
#   objects    a double click on empty floor adds an "env_obj" line; "Remove All Objects" on the
#              Misc page leaves none.
#   wireframe_basic, wireframe_shaders, wireframe_raytrace
#              "Wireframe Mode" on the Misc page draws the fighters as outlines with the
#              fixed-function renderer, the shader renderer and the shader renderer with ray
#              tracing (artefacts modmaker_wireframe_basic.bmp, _shaders.bmp, _raytrace.bmp); one
#              game each, so the three run side by side.
#   console    a mod with a bad line: the Console page shows the loader's warning after the
#              opening's apply (artefact modmaker_console.bmp).
# The screen is read from the X server (ImageMagick's import).
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
source "$(dirname "$0")/modmaker_run_lib.sh"
enter_virtual_display VK_MODMAKER_PICK_INNER 900 "$@"

pages_changed() { changed "$1" "$2" 250 430 0 40; }
# Grab $1 once the pages differ from grab $2.
grab_pages_changed() { grab_changed "$1" "$2" 250 430 0 40; }
# The fighters right of the editor, above the message lines.
scene_changed() { changed "$1" "$2" 700 480 300 90; }

# The editor at 1280 x 720: tabs of the second area, the buttons, the Misc page's widgets.
tab_y=29
misc_tab_x=165
console_tab_x=218
buttons_y=515
export_x=35
next_page_x=219
name_x=120
name_y=486
remove_all_x=127
remove_all_y=190
wireframe_x=62
wireframe_y=331
# The front fighter's head in the default camera after opening, and empty floor.
head_x=707
head_y=160
floor_x=1050
floor_y=640

mod_file=data/mod/modmaker.vkm

# Opens the editor in a new game started with the arguments given.
open_editor() {
  new_run_folder
  start_game "$@"
  key g
  grab before
  alt_m
  wait_editor_shown before
  # The grab before Alt+M can come before the game's first pass; the editor writes its file when it
  # opens.
  wait_file "$work/run/$mod_file" || fail "no $mod_file"
}

# The lines of body $2 of player $1 in mod file $3: "x y z" of its pos.
body_pos() {
  awk -v p="player $1" -v b="   body $2" '
    /^player / { inp = ($0 == p) }
    /^   body / { inb = inp && ($0 == b) }
    inb && /^      pos / { print $2, $3, $4; exit }' "$3"
}

# The pos lines of every body and joint of both players, one per line with its owner.
all_pos() {
  awk '/^player /{p=$2} /^   (body|joint) /{part=$1" "$2} /^      pos /{print p, part, $2, $3, $4}' "$1"
}

press_at() {
  xdotool mousemove --window "$id" "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
}

release() {
  xdotool mouseup 1
  sleep 0.5
}

case "$case_name" in
  drag)
    open_editor
    all_pos "$work/run/$mod_file" > "$work/before.pos"
    press_at "$head_x" "$head_y"
    release
    # The tab row shows the second area's captions (Body .. Console).
    grab_changed picked editor 250 28 0 15 500 || fail "the click showed no other area"
    artefact picked modmaker_pick
    # Press again on the same head and drag 50 px up in steps of 10: each step is measured from
    # the pick point, where the editor puts the pointer back.
    press_at "$head_x" "$head_y"
    for _ in 1 2 3 4 5; do
      xdotool mousemove_relative -- 0 -10
      sleep 0.6
    done
    release
    sleep 2
    all_pos "$work/run/$mod_file" > "$work/after.pos"
    diff "$work/before.pos" "$work/after.pos" > "$work/moved.diff"
    moved=$(grep -c '^>' "$work/moved.diff")
    echo "moved rows:"; cat "$work/moved.diff"
    [ "$moved" = 1 ] || fail "the drag moved $moved rows, not one"
    grep -q '^> [01] body head ' "$work/moved.diff" || fail "the drag did not move a head"
    player=$(grep '^> ' "$work/moved.diff" | cut -d' ' -f2)
    z0=$(grep '^< ' "$work/moved.diff" | cut -d' ' -f7)
    z1=$(grep '^> ' "$work/moved.diff" | cut -d' ' -f7)
    awk -v a="$z0" -v b="$z1" 'BEGIN { d = b - a; exit !(d > 0.05 && d <= 0.51) }' ||
      fail "the head went from z $z0 to $z1"
    dragged=$(body_pos "$player" head "$work/run/$mod_file")
    # Exported and played: opening the editor on that fight writes the head where it was dragged.
    click_at "$name_x" "$name_y"
    xdotool key End
    for _ in $(seq 20); do xdotool key BackSpace; done
    xdotool type --delay 200 'dragged'
    sleep 1
    click_at "$export_x" "$buttons_y"
    exported="$work/run/player exported mods/dragged.vkm"
    wait_file "$exported" || fail "no export"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cp "$work/run/stderr.txt" "$work/drag_stderr.txt"
    cp "$exported" "$work/run/data/mod/dragged.vkm"
    rm -f "$work/run/$mod_file"
    start_game dragged.vkm
    key g
    alt_m
    wait_file "$work/run/$mod_file" || fail "the exported mod's fight wrote no $mod_file"
    [ "$(body_pos "$player" head "$work/run/$mod_file")" = "$dragged" ] ||
      fail "the exported mod's fight has the head at $(body_pos "$player" head "$work/run/$mod_file"), not $dragged"
    ;;
  objects)
    open_editor
    ! grep -q '^env_obj ' "$work/run/$mod_file" || fail "the built-in world has objects"
    xdotool mousemove --window "$id" "$floor_x" "$floor_y"
    sleep 0.5
    # Press, release, press within 300 ms, as a player's quick double click.
    double_click 80
    # The game writes the mod once it has handled the clicks, a while later on a loaded machine.
    wait_until 60 0.5 grep -q '^env_obj 1$' "$work/run/$mod_file" || fail "the double click added no object"
    sleep 1
    grab added
    artefact added modmaker_double_click
    [ "$(grep -c '^env_obj ' "$work/run/$mod_file")" = 1 ] || fail "more than one object added"
    click_at "$next_page_x" "$buttons_y"
    click_at "$misc_tab_x" "$tab_y"
    click_at "$remove_all_x" "$remove_all_y"
    no_objects() { ! grep -q '^env_obj' "$work/run/$mod_file"; }
    wait_until 60 0.5 no_objects || fail "\"Remove All Objects\" left an object"
    ;;
  wireframe_basic|wireframe_shaders|wireframe_raytrace)
    renderer=${case_name#wireframe_}
    name=modmaker_wireframe_$renderer
    case "$renderer" in
      basic) open_editor ;;
      shaders) open_editor -shaders 1 ;;
      raytrace) open_editor -shaders 1 -raytracing 1 ;;
    esac
    click_at "$next_page_x" "$buttons_y"
    grab_pages_changed area1 editor || fail "Next Page showed no other area ($name)"
    click_at "$misc_tab_x" "$tab_y"
    grab_pages_changed solid area1 || fail "the Misc tab showed no other page ($name)"
    click_at "$wireframe_x" "$wireframe_y"
    # A software-GL pass with shaders can take seconds: the check mark shows the click handled,
    # the scene is judged on a pass drawn after it.
    grab_changed checked solid 16 16 $((wireframe_x - 8)) $((wireframe_y - 8)) ||
      fail "\"Wireframe Mode\" was not checked ($name)"
    grab_changed outlined solid 700 480 300 90 20000 || true
    artefact outlined "$name"
    outlined=$(scene_changed solid outlined)
    echo "scene pixels changed by wire frames ($name): $outlined"
    [ "$outlined" -gt 20000 ] || fail "Wireframe Mode changed nothing ($name)"
    ;;
  console)
    new_run_folder
    mkdir -p "$work/run/data/mod"
    printf 'env_obj 1\nshape nosuchshape\n' > "$work/run/data/mod/bad.vkm"
    start_game bad.vkm
    key g
    grab before
    alt_m
    wait_editor_shown before
    click_at "$next_page_x" "$buttons_y"
    grab_pages_changed area1 editor || fail "Next Page showed no other area"
    click_at "$console_tab_x" "$tab_y"
    grab_changed console area1 250 430 0 40 500
    artefact console modmaker_console
    [ "$(pages_changed area1 console)" -gt 500 ] || fail "the Console page shows no warning"
    ;;
  *)
    fail "unknown case"
    ;;
esac
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "PASS ($case_name)"
