#!/bin/bash
# An arena built in the mod editor in the real game on a virtual display, driven with xdotool:
#   arena  Object 3 is enabled and moved (X 1 typed), its red stepped up three wheel notches;
#          object 4 is enabled beside it; joint 2 is enabled, joins them and gets its anchor's Z
#          typed. The mod file holds
#          each edit, the scene shows the two green boxes and the selection's highlight (artefact
#          modmaker_arena.bmp). "Export" as arena1, the file copied into data/mod/ and
#          "vorlanik arena1.vkm" started: the fight shows the boxes (artefact
#          modmaker_arena_fight.bmp) and stderr.txt has no loader warning.
# The screen is read from the X server (ImageMagick's import).
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
source "$(dirname "$0")/modmaker_run_lib.sh"
enter_virtual_display VK_MODMAKER_ARENA_INNER 900 "$@"

# The scene right of the editor, above the message lines and below the timer.
scene_crop() { echo "$((win_w - 300))x$((win_h - 250))+300+90"; }

# Pixels that differ between two grabs in the scene.
scene_changed() { changed "$1" "$2" $((win_w - 300)) $((win_h - 250)) 300 90; }

# Pixels of the scene that are clearly green: the boxes (the floor, the sky and the fighters are not).
green_pixels() {
  convert "$work/$1.png" -crop "$(scene_crop)" +repage -fx '(g > 0.3 && g > 2 * r && g > 2 * b) ? 1 : 0' \
    -format '%[fx:round(mean * w * h)]' info:
}

# The editor's widgets in window pixels (the window stands at (0, 0)).
tab_y=29
objects_tab_x=30
joints_tab_x=117
number_x=177
number_y=57
enable_x=205
enable_y=77
pos_x_x=55
pos_x_y=99
red_x=38
red_y=225
joint_button_y=54
joint_button_2_x=53
joint_button_5_x=143
joint_enable_x=40
joint_enable_y=93
joint_z_x=215
joint_z_y=241
buttons_y=515
export_x=35
name_x=120
name_y=486

mod_file=data/mod/modmaker.vkm

# Text into the focused field. The game takes typed text after the keys of the same frame: the
# pause keeps a following Enter from coming first.
type_text() {
  xdotool type --delay 200 "$1"
  sleep 1
}

# Types n into the Objects page's number field and commits it with Enter.
select_object() {
  click_at "$number_x" "$number_y"
  type_text "$1"
  key Return
}

# Waits (at most 20 seconds: an apply under the sanitizers is slow) for the line in the mod file.
has() {
  for _ in $(seq 100); do
    grep -qxF -- "$1" "$work/run/$mod_file" && return 0
    sleep 0.2
  done
  grab failed
  artefact failed modmaker_arena_failed
  fail "no \"$1\" in the mod"
}

case "$case_name" in
  arena)
    new_run_folder
    start_game
    # Without the ghost preview the idle scene keeps still.
    key g
    grab before
    alt_m
    wait_editor_shown before
    [ -f "$work/run/$mod_file" ] || fail "Alt+M wrote no $mod_file"
    select_object 3
    click_at "$enable_x" "$enable_y"
    has "env_obj 3"
    click_at "$pos_x_x" "$pos_x_y"
    type_text 1
    key Return
    has "   pos 2.00 -0.10 0.25"
    # The red of a green box, one wheel notch at a time over the focused field.
    click_at "$red_x" "$red_y"
    for _ in 1 2 3; do
      xdotool click 4
      sleep 1.5
    done
    has "   color 0.01176471 1.00000000 0.00000000 1.00000000"
    select_object 4
    click_at "$enable_x" "$enable_y"
    has "env_obj 4"
    click_at "$joints_tab_x" "$tab_y"
    click_at "$joint_button_2_x" "$joint_button_y"
    click_at "$joint_enable_x" "$joint_enable_y"
    has "env_obj_joint 2 3 4"
    # The joint's anchor above the boxes, where its highlight is not hidden inside one.
    click_at "$joint_z_x" "$joint_z_y"
    type_text 0.6
    key Return
    has "   pos 1.00 -0.10 0.60"
    xdotool mousemove --window "$id" $((win_w - 100)) $((win_h - 100))
    sleep 2
    grab arena
    artefact arena modmaker_arena
    boxes=$(green_pixels arena)
    echo "green pixels of the two boxes: $boxes"
    [ "$boxes" -gt 400 ] || fail "the scene shows no green boxes"
    # Nothing selected (an undefined object and an undefined joint): the highlight goes.
    click_at "$objects_tab_x" "$tab_y"
    select_object 10
    click_at "$joints_tab_x" "$tab_y"
    click_at "$joint_button_5_x" "$joint_button_y"
    xdotool mousemove --window "$id" $((win_w - 100)) $((win_h - 100))
    sleep 2
    grab plain
    highlight=$(scene_changed arena plain)
    echo "scene pixels of the highlight: $highlight"
    [ "$highlight" -gt 50 ] || fail "the selection shows no highlight"
    [ "$(green_pixels plain)" -gt 400 ] || fail "the boxes went with the selection"
    # Export as arena1.
    click_at "$name_x" "$name_y"
    xdotool key End
    for _ in $(seq 20); do xdotool key BackSpace; done
    type_text arena1
    click_at "$export_x" "$buttons_y"
    exported="$work/run/player exported mods/arena1.vkm"
    [ -f "$exported" ] || { ls -laR "$work/run" >&2; fail "no arena1.vkm in \"player exported mods/\""; }
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cp "$exported" "$work/run/data/mod/arena1.vkm"
    rm -f "$work/run/stderr.txt"
    start_game arena1.vkm
    key g
    # A sanitized game on a loaded machine can take longer than any fixed pause to draw the first
    # frames of the fight: the boxes get up to 30 seconds to show.
    fight_boxes=0
    for _ in $(seq 30); do
      sleep 1
      grab fight
      fight_boxes=$(green_pixels fight)
      [ "$fight_boxes" -gt 400 ] && break
    done
    artefact fight modmaker_arena_fight
    echo "green pixels of the boxes in the fight: $fight_boxes"
    [ "$fight_boxes" -gt 400 ] || fail "the fight on arena1.vkm shows no green boxes"
    warnings='Unable to open mod|must be|must not be|needs a parameter|Environment object|Invalid player|No such shape'
    warnings="$warnings|Non-finite|Unknown material|arguments|no such body|no such joint|invalid|not enough|refers to"
    if grep -E "$warnings" "$work/run/stderr.txt"; then
      fail "arena1.vkm gave loader warnings"
    fi
    ;;
  *)
    fail "unknown case"
    ;;
esac
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "PASS ($case_name)"
