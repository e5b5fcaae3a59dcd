#!/bin/bash
# Reshaping a fighter and scoring a hit in the real game's mod editor, on a virtual display,
# driven with xdotool:
#   vav_hand  On the Body page "Vav" and the figure's left hand are chosen and the hand scaled
#             up to 0.9 (artefact modmaker_body_hand.bmp); on Body II its grip size is set; on
#             Body Score "l_foot" is made to score 4. "Export", copied to data/mod/, starts a
#             fight in which vav's left hand shows enlarged (artefact modmaker_body_fight.bmp)
#             against a fight on the mod as the editor first wrote it, and the mod reader gives both fighters' left feet point_hit 4, vav's left hand the
#             new sides and grip size and zuli's hand its old ones.
# The screen is read from the X server (ImageMagick's import).
set -uo pipefail

case_name=$1
game=$2
mod_body=$3
work=$4

source "$(dirname "$0")/../support/game_run.sh"
source "$(dirname "$0")/modmaker_run_lib.sh"
# Differences within 10% are shading noise.
change_fuzz=10%
enter_virtual_display VK_MODMAKER_BODY_TEST_INNER 900 "$@"

# Succeeds when grab $1 shows the scene: a white window is one the game has not drawn into yet.
scene_drawn() {
  [ "$(convert "$work/$1.png" -fuzz 6% -fill black +opaque white -format '%[fx:mean<0.995]' info:)" = 1 ]
}

# Starts the game on mod $1 in the run folder and grabs its first frame into $2, ghosts off: once
# the scene is drawn and the hand's corner holds still, however late a loaded machine draws it.
play_mod() {
  local _
  rm -f "$work/run/stderr.txt"
  start_game "$1"
  key g
  for _ in $(seq 120); do
    grab "$2"
    scene_drawn "$2" && break
    sleep 0.5
  done
  scene_drawn "$2" || fail "the fight on $1 was never drawn"
  grab_still "$2" $hand_box || fail "the fight on $1 never held still"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# A click into a field (emptied as it takes the focus), the text typed and Enter.
enter_value() {
  click_at "$1" "$2"
  xdotool type --delay 200 "$3"
  sleep 0.5
  key Return
}

# The editor's window stands at (0, 0) with its pages' origin at (3, 43): tabs on the line
# y 29 and the buttons on y 515; widgets in window pixels.
tab_y=29
body2_tab_x=77
buttons_y=515
export_x=35
next_page_x=219
vav_x=200
vav_y=71
l_hand_x=18
l_hand_y=163
scale_x=190
scale_y=(121 151 181)
grip_y=448
grip_x=(55 133 211)
l_foot_x=38
l_foot_y=238
points_x=58
points_y=283
# At a fight's start, in the game window: where vav's left hand shows behind zuli's head, and
# as large a part of the scene on the other side, which the hand does not reach.
hand_box="200 200 645 50"
other_box="200 200 250 50"

case "$case_name" in
  vav_hand)
    new_run_folder
    start_game
    # Without the ghost preview the idle scene keeps still.
    key g
    grab before
    alt_m
    wait_editor_shown before
    [ -f "$work/run/data/mod/modmaker.vkm" ] || fail "Alt+M wrote no data/mod/modmaker.vkm"
    cp "$work/run/data/mod/modmaker.vkm" "$work/control.vkm"
    click_at "$next_page_x" "$buttons_y"
    click_at "$vav_x" "$vav_y"
    click_at "$l_hand_x" "$l_hand_y"
    for y in "${scale_y[@]}"; do
      enter_value "$scale_x" "$y" 0.9
    done
    grab hand
    artefact hand modmaker_body_hand
    click_at "$body2_tab_x" "$tab_y"
    sizes=(0.6 0.3 0.4)
    for k in 0 1 2; do
      enter_value "${grip_x[$k]}" "$grip_y" "${sizes[$k]}"
    done
    click_at "$next_page_x" "$buttons_y"
    click_at "$l_foot_x" "$l_foot_y"
    enter_value "$points_x" "$points_y" 4
    click_at "$export_x" "$buttons_y"
    exported="$work/run/player exported mods/modmaker.vkm"
    wait_file "$exported" || { ls -laR "$work/run" >&2; fail "no export"; }
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cp "$exported" "$work/run/data/mod/bighand.vkm"
    cd "$work/run" || exit 1
    feet=$("$mod_body" bighand.vkm l_foot) || fail "the mod reader cannot read the export"
    echo "$feet"
    [ "$(echo "$feet" | grep -c ' point_hit 4 ')" = 2 ] || fail "not both left feet score 4"
    hands=$("$mod_body" bighand.vkm l_hand) || fail "the mod reader cannot read the export"
    echo "$hands"
    echo "$hands" | grep -qx '1 point_hit [0-9-]* sides 0.90 0.90 0.90 alt_sides 0.60 0.30 0.40' ||
      fail "vav's left hand is not as edited"
    echo "$hands" | grep -q '^0 point_hit [0-9-]* sides 0.22 0.22 0.22 ' || fail "zuli's left hand changed"
    # The exported mod played: vav's enlarged hand shows in the scene, where the mod as the
    # editor first wrote it shows the hand as it was.
    cp "$work/control.vkm" data/mod/control.vkm
    play_mod control.vkm control
    play_mod bighand.vkm fight
    artefact fight modmaker_body_fight
    # Two starts never give the same frame (the camera settles while the window comes up): the
    # shading noise is left out and the hand must change its corner far more than the other.
    hand=$(changed control fight $hand_box)
    other=$(changed control fight $other_box)
    echo "pixels changed around vav's left hand: $hand, on the other side: $other"
    [ "$hand" -gt 3000 ] || fail "vav's left hand does not show enlarged"
    [ "$hand" -gt $((2 * other)) ] || fail "the scene differs elsewhere as much as at the hand"
    ;;
  *)
    fail "unknown case"
    ;;
esac
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "PASS ($case_name)"
