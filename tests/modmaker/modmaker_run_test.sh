#!/bin/bash
# The mod editor in the real game on a virtual display, driven with xdotool:
#   open       Alt+M (on its release) shows the editor over the fight (artefact modmaker_open.bmp)
#              and data/mod/modmaker.vkm is written; "Next Page" shows the second and third
#              areas and the first again, one area at a time.
#   rules      450 and Enter in the Rules page's "Match Frame" give "   matchframes 450" in the
#              file and restart the fight with the camera where it was (artefact
#              modmaker_rules.bmp); a field left empty gets its text back and writes nothing;
#              Escape in a field commits what was typed and leaves the editor open; Escape
#              again closes it and the Hud's timer counts from 450.
#   test_edit  "Test" hides the pages and the view field and the fighters take keys (space ends
#              the turn: the fighters move); "Edit" brings the pages back.
#   export     "../../x" in the name field exports inside "player exported mods/" only, the
#              Console page shows the path; the file copied to data/mod/ starts a fight
#              ("vorlanik <name>.vkm") without a loader warning.
#   after_replay
#              with a replay in replay/ the start-up replay plays; Alt+M over it:
#              the editor opens on the offline rules (the written mod has the default match and
#              turn frames, dismemberment threshold, engage distance and gravity, the game is not
#              over at once and writes no autosave), with no warning about files the player never
#              named; one Escape closes it; Alt+M opens it and Alt+M closes it again.
#   kept_edits with a replay in replay/ the start-up replay plays; Alt+M over it, then as a modder
#              would: objects 3 and 4 enabled (3 moved, 4 made heavier), object joint 2 enabled
#              between them with its anchor raised, "Dismember:" on the Adv page typed and left
#              with a click into the scene (no Enter), zuli's left hand resized on the Body page,
#              "Export" as kept. The editor closed, "Free Play" starts a fresh fight and
#              "/lm kept.vkm" loads the export: the fight's world, read back by a start-up
#              script ("/worldcheck": the scripts' objects, rules and body sizes) and by
#              "/ew" (the object joints), holds every edit (artefact modmaker_kept_fight.bmp).
#              Alt+M opens the editor on kept.vkm; exported again as kept2, the file is the same
#              byte for byte.
# The screen is read from the X server (ImageMagick's import).
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
source "$(dirname "$0")/modmaker_run_lib.sh"
enter_virtual_display VK_MODMAKER_TEST_INNER 900 "$@"

# The editor's pages (the window stands at (0, 0); its name field begins at y 475).
pages_changed() { changed "$1" "$2" 250 430 0 40; }
# Grab $1 once the pages differ from grab $2.
grab_pages_changed() { grab_changed "$1" "$2" 250 430 0 40; }
# Grab $1 once another area than in grab $2 is whole on the pages, then once it holds still.
grab_area_changed() { grab_changed "$1" "$2" 250 430 0 40 "$area_pixels" && grab_still "$1" 250 430 0 40; }
# Grabs $1 again until its pages equal those of grab $2, for up to 30 seconds: on a loaded machine
# a grab can catch the window while a pass is still putting its picture there. Status 1 when the
# pages never agree.
grab_pages_same() {
  local _
  for _ in $(seq 60); do
    [ "$(pages_changed "$2" "$1")" = 0 ] && return 0
    sleep 0.5
    grab "$1"
  done
  return 1
}
# Succeeds once the mod file was written after the time stamp $1 (stat's %y).
mod_written_since() { [ "$(stat -c %y "$work/run/$mod_file")" != "$1" ]; }
# The scene right of the editor, above the message lines and below the timer.
scene_changed() { changed "$1" "$2" $((win_w - 300)) $((win_h - 250)) 300 90; }

# Pixels of the pages that another area changes at the least.
area_pixels=2000

# Tabs of the first area, the buttons and fields of the editor, in window pixels.
tab_y=29
rules_tab_x=191
console_tab_x=218
field_x=180
match_frame_y=57
distance_y=99
height_y=120
buttons_y=515
export_x=35
test_x=97
edit_x=147
next_page_x=219
name_x=120
name_y=486
objects_tab_x=30
joints_tab_x=117
adv_tab_x=232
number_x=177
number_y=57
enable_x=205
enable_y=77
pos_x_x=55
pos_x_y=99
mass_x=90
mass_y=268
joint_button_y=54
joint_button_2_x=53
joint_enable_x=40
joint_enable_y=93
joint_z_x=215
joint_z_y=241
dismember_x=195
dismember_y=330
l_hand_x=18
l_hand_y=163
scale_x=190
scale_y=(121 151 181)

mod_file=data/mod/modmaker.vkm

# Waits (up to 30 seconds: an apply under the sanitizers is slow) for line $2 whole in file $1.
wait_line() {
  wait_until 150 0.2 grep -qxF -- "$2" "$1" && return 0
  grab failed
  artefact failed "modmaker_${case_name}_failed"
  cat "$1" >&2
  fail "no \"$2\" in $1"
}

# Text into the focused field. The game takes typed text after the keys and clicks of the same
# frame, so an Enter or a click that a slow frame reads with the last letters would come first:
# the pointer then moves onto a tab that is not shown (x 191: "Rules" in the first area, "Console"
# in the second), whose look changes only on a frame that took everything sent before it.
type_text() {
  xdotool type --delay 200 "$1"
  grab fence_before
  xdotool mousemove --window "$id" 191 "$tab_y"
  grab_changed fence_after fence_before 24 12 179 $((tab_y - 6)) || fail "no frame took \"$1\""
}

# A click into a field (emptied as it takes the focus), the text typed and Enter.
enter_value() {
  click_at "$1" "$2"
  type_text "$3"
  key Return
}

# A chat line typed and sent as a player would.
say() {
  key Return
  xdotool type --delay 150 "$1"
  sleep 0.5
  key Return
}

# Replaces the text of the mod name field with $1. The backspaces are spaced: a press that a slow
# server stamps with the time of the release before it is taken for a held key's repeat.
type_mod_name() {
  click_at "$name_x" "$name_y"
  xdotool key End
  xdotool key --delay 150 $(printf 'BackSpace %.0s' $(seq 20))
  type_text "$1"
}

# The start-up script that answers "/worldcheck": what the scripts read of the fight's world
# (objects 3 and 4, the rules, both fighters' body sizes) goes to world.txt, whole once there.
world_check_script() {
  cat >>"$work/run/data/script/startup.lua" <<'LUA'
set_event_hook('command', function(cmd)
  if cmd ~= 'worldcheck' then return 0 end
  local f = io.open('world.txt.part', 'w')
  for i = 2, 3 do
    local built, x, y, z = pcall(get_obj_pos, i)
    if built then
      local a, b, c = get_obj_sides(i)
      f:write(string.format('obj %d pos %.2f %.2f %.2f sides %.2f %.2f %.2f mass %.4f\n', i + 1, x, y, z,
        a, b, c, get_obj_mass(i)))
    else
      f:write(string.format('obj %d none\n', i + 1))
    end
  end
  local rules = get_game_rules()
  for _, name in ipairs({'matchframes', 'dismemberthreshold', 'fracturethreshold'}) do
    f:write(string.format('rule %s %s\n', name, tostring(rules[name])))
  end
  for p = 0, 1 do
    for b = 0, 20 do
      local info = get_body_info(p, b)
      f:write(string.format('body %d %s sides %.2f %.2f %.2f\n', p, info.mod_name, info.sides.x,
        info.sides.y, info.sides.z))
    end
  end
  f:close()
  os.rename('world.txt.part', 'world.txt')
  echo('world written')
  return 1
end)
LUA
}

# A short replay in replay/, which the game plays behind its menu at start-up, then the game. A
# replay's NEWGAME line names only some rules; the rest stay 0 in the rules it starts.
start_after_replay() {
  printf '%s\n' '#!/usr/bin/vorlanik' 'VERSION 12' 'BOUT 0; zuli' 'BOUT 1; vav' \
    'NEWGAME 0;500 10 15 0 0 2 100 0 0 classic' 'FRAME 0; 0 0 0 0' 'JOINT 0; 3 1 7 4' \
    'FRAME 10; 12 5 0 0' 'JOINT 1; 4 2' >"$work/run/replay/short.rpl"
  start_game
}

open_editor() {
  new_run_folder
  start_game
  # Without the ghost preview the idle scene keeps still.
  key g
  grab before
  alt_m
  wait_editor_shown before
  # The first grab that shows the editor can catch the pass that opens it half put: what later
  # grabs are held to is the editor once two grabs agree (all but its right edge, where the scene
  # shows through).
  grab_still editor 250 540 0 0 || fail "the editor never held still"
  [ -f "$work/run/$mod_file" ] || fail "no $mod_file"
}

case "$case_name" in
  open)
    open_editor
    artefact editor modmaker_open
    # An area differs from the one before in its labels and fields, far more than the strip of a
    # pass half put that a grab can catch; each is kept once whole and still.
    click_at "$next_page_x" "$buttons_y"
    grab_area_changed area1 editor || fail "Next Page showed no other area"
    click_at "$next_page_x" "$buttons_y"
    grab_area_changed area2 area1 || fail "Next Page showed no third area"
    click_at "$next_page_x" "$buttons_y"
    grab_area_changed area0 area2 || fail "Next Page showed no first area again"
    echo "page pixels changed by Next Page: $(pages_changed editor area1) $(pages_changed area1 area2)" \
      "$(pages_changed area2 area0)"
    grab_pages_same area0 editor || fail "Next Page three times is not the first area again"
    ;;
  rules)
    open_editor
    click_at "$rules_tab_x" "$tab_y"
    grab_pages_changed rules editor || fail "the Rules tab showed no other page"
    before_write=$(stat -c %y "$work/run/$mod_file")
    click_at "$field_x" "$match_frame_y"
    grab_pages_changed emptied rules || fail "the focused field was not emptied"
    sleep 1
    xdotool type --delay 200 450
    key Return
    # A sanitized pass can take seconds: the commit is waited for, not assumed after a fixed time.
    for _ in $(seq 60); do
      grep -qx '   matchframes 450' "$work/run/$mod_file" && break
      sleep 0.5
    done
    grab committed
    artefact committed modmaker_rules
    grep -qx '   matchframes 450' "$work/run/$mod_file" || fail "no \"   matchframes 450\" in the mod"
    moved=$(scene_changed rules committed)
    echo "scene pixels changed by the apply: $moved"
    [ "$moved" -lt 20000 ] || fail "the camera moved with the apply ($moved pixels)"
    [ "$(stat -c %y "$work/run/$mod_file")" != "$before_write" ] || fail "Enter wrote nothing"
    # Leaving "Match Frame" commits it once more (a loaded machine writes it seconds after the
    # click: the write is waited for); Distance left empty gets its text back and writes nothing.
    entered=$(stat -c %y "$work/run/$mod_file")
    click_at "$field_x" "$distance_y"
    wait_until 60 0.5 mod_written_since "$entered" || fail "leaving Match Frame wrote nothing"
    written=$(stat -c %y "$work/run/$mod_file")
    click_at "$field_x" "$height_y"
    [ "$(stat -c %y "$work/run/$mod_file")" = "$written" ] || fail "an emptied field wrote the mod"
    grep -qx '   engagedistance 100' "$work/run/$mod_file" || fail "engagedistance changed"
    # Height has the focus: 7 and Escape commit and the editor stays.
    xdotool type --delay 200 7
    sleep 1
    key Escape
    wait_until 150 0.2 grep -qx '   engageheight 7' "$work/run/$mod_file" || fail "Escape did not commit the height"
    grab_changed escaped committed 262 540 0 0 || fail "no change shown after Escape"
    [ "$(changed committed escaped 250 12 0 0)" = 0 ] || fail "Escape in a field closed the editor"
    # Escape with no field focused closes the editor: the Hud's timer shows the edited 450 frames.
    key Escape
    grab_changed closed escaped 262 540 0 0 20000 || fail "Escape left the editor open"
    # The match timer at the top centre.
    grab_changed timed before 200 70 $((win_w / 2 - 100)) 0 || fail "the fight does not run on 450 frames"
    ;;
  test_edit)
    open_editor
    click_at "$test_x" "$buttons_y"
    grab_changed testing editor 250 430 0 40 20000 || fail "Test left the pages shown"
    # The fighters take keys: space ends the turn and they move.
    xdotool mousemove --window "$id" $((win_w - 100)) $((win_h - 100))
    sleep 0.5
    for _ in 1 2 3; do key space; sleep 2; done
    grab_changed played testing $((win_w - 300)) $((win_h - 250)) 300 90 5000 || fail "space did not reach the game while testing"
    echo "scene pixels changed by three turns: $(scene_changed testing played)"
    click_at "$edit_x" "$buttons_y"
    grab_changed editing testing 250 430 0 40 20000 || fail "Edit did not bring the pages back"
    grab_same editing editor 250 12 0 0 || fail "Edit did not bring the caption back"
    ;;
  export)
    open_editor
    type_mod_name '../../x'
    click_at "$export_x" "$buttons_y"
    exported="$work/run/player exported mods/....x.vkm"
    # A loaded machine handles the click a while after it: the file is waited for.
    wait_file "$exported" || { ls -laR "$work/run" >&2; fail "no export inside \"player exported mods/\""; }
    [ ! -e "$work/x.vkm" ] && [ ! -e "$work/../x.vkm" ] && [ ! -e "$work/run/x.vkm" ] || fail "the export left its folder"
    click_at "$next_page_x" "$buttons_y"
    grab_pages_changed area1 editor || fail "Next Page showed no other area"
    click_at "$console_tab_x" "$tab_y"
    grab_changed console area1 250 430 0 40 200 || fail "the Console page shows no path"
    artefact console modmaker_export_console
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cp "$exported" "$work/run/data/mod/exported.vkm"
    rm -f "$work/run/stderr.txt"
    cd "$work/run" || exit 1
    "$game" exported.vkm &
    pid=$!
    sleep 12
    kill -0 "$pid" 2>/dev/null || fail "the exported mod ended the game"
    warnings='Unable to open mod|must be|needs a parameter|Environment object|Invalid player|No such shape'
    warnings="$warnings|Non-finite|Unknown material|arguments|no such body|no such joint|invalid|not enough"
    if grep -E "$warnings" "$work/run/stderr.txt"; then
      fail "the exported mod gave loader warnings"
    fi
    ;;
  after_replay)
    new_run_folder
    start_after_replay
    # The start-up replay plays a while before the editor opens over it.
    sleep 3
    grab before
    alt_m
    wait_editor_shown before
    wait_file "$work/run/$mod_file" || fail "no $mod_file"
    sleep 2
    for line in '   matchframes 500' '   turnframes 10' '   dismemberthreshold 100' '   engagedistance 100' \
      '   gravity 0.00 0.00 -9.82'; do
      grep -qx -- "$line" "$work/run/$mod_file" || { cat "$work/run/$mod_file" >&2; fail "no \"$line\" in the mod"; }
    done
    [ -z "$(ls -A "$work/run/autosave")" ] || fail "the edited game ended at once and wrote an autosave"
    if grep -E 'Unable to open mod data/mod/(classic|modmaker)' "$work/run/stderr.txt"; then
      fail "a warning about a file the player never named"
    fi
    artefact editor modmaker_after_replay
    # A click into the scene gives the view field the keys; one Escape still leaves the editor.
    click_at $((win_w - 60)) $((win_h - 60))
    sleep 1
    grab clicked
    key Escape
    grab_changed closed clicked 262 540 0 0 20000 || fail "one Escape left the editor open"
    # Alt+M opens it and, with the view field holding the keys, Alt+M closes it again.
    alt_m
    wait_editor_shown closed
    click_at $((win_w - 60)) $((win_h - 60))
    sleep 1
    grab clicked_again
    alt_m
    grab_changed closed_again clicked_again 262 540 0 0 20000 || fail "Alt+M left the editor open"
    ;;
  kept_edits)
    new_run_folder
    log_chat_lines
    world_check_script
    start_after_replay
    # The start-up replay plays a while behind the menu before the editor opens over it.
    sleep 3
    grab before
    alt_m
    wait_editor_shown before
    mod="$work/run/$mod_file"
    wait_file "$mod" || fail "no $mod_file"
    # Two objects: 3 moved along X, 4 made heavier.
    enter_value "$number_x" "$number_y" 3
    click_at "$enable_x" "$enable_y"
    wait_line "$mod" "env_obj 3"
    enter_value "$pos_x_x" "$pos_x_y" 1
    wait_line "$mod" "   pos 2.00 -0.10 0.25"
    enter_value "$number_x" "$number_y" 4
    click_at "$enable_x" "$enable_y"
    wait_line "$mod" "env_obj 4"
    enter_value "$mass_x" "$mass_y" 2.5
    wait_line "$mod" "   mass 2.5000"
    # Object joint 2 joins them, its anchor above the boxes.
    click_at "$joints_tab_x" "$tab_y"
    click_at "$joint_button_2_x" "$joint_button_y"
    click_at "$joint_enable_x" "$joint_enable_y"
    wait_line "$mod" "env_obj_joint 2 3 4"
    enter_value "$joint_z_x" "$joint_z_y" 0.6
    wait_line "$mod" "   pos 1.00 -0.10 0.60"
    # "Dismember:" typed and left with a click into the scene, without Enter.
    click_at "$adv_tab_x" "$tab_y"
    click_at "$dismember_x" "$dismember_y"
    type_text 150
    click_at $((win_w - 60)) $((win_h - 60))
    wait_line "$mod" "   dismemberthreshold 150"
    grep -qx 'env_obj 3' "$mod" && grep -qx 'env_obj 4' "$mod" && grep -qx 'env_obj_joint 2 3 4' "$mod" ||
      { cat "$mod" >&2; fail "the rule left without Enter lost the objects"; }
    # Zuli's left hand resized on the Body page.
    click_at "$next_page_x" "$buttons_y"
    click_at "$l_hand_x" "$l_hand_y"
    sizes=(0.3 0.25 0.2)
    for k in 0 1 2; do
      enter_value "$scale_x" "${scale_y[$k]}" "${sizes[$k]}"
    done
    wait_line "$mod" "      sides 0.30 0.25 0.20"
    type_mod_name kept
    click_at "$export_x" "$buttons_y"
    exported="$work/run/player exported mods/kept.vkm"
    wait_file "$exported" || { ls -laR "$work/run" >&2; fail "no kept.vkm in \"player exported mods/\""; }
    for line in 'env_obj 3' '   pos 2.00 -0.10 0.25' 'env_obj 4' '   mass 2.5000' 'env_obj_joint 2 3 4' \
      '   pos 1.00 -0.10 0.60' '   dismemberthreshold 150' '      sides 0.30 0.25 0.20'; do
      grep -qxF -- "$line" "$exported" || { cat "$exported" >&2; fail "no \"$line\" in the export"; }
    done
    cp "$exported" "$work/run/data/mod/kept.vkm"
    # The editor closed (the rules, and with them the mod, are the player's again), "Free Play"
    # starts a fresh fight on the built-in world, and /lm loads the export. The export button has
    # the focus: one Escape closes the editor, the next shows the menu.
    grab edited
    key Escape
    grab_changed closed edited 262 540 0 0 20000 || fail "Escape left the editor open"
    # The fight that closing starts takes its looks a moment later.
    sleep 2
    grab settled
    key Escape
    grab_changed menu settled 350 450 $((win_w / 2 - 175)) $((win_h / 2 - 225)) 20000 || fail "Escape showed no menu"
    click_item 0
    grab_changed fresh menu 350 450 $((win_w / 2 - 175)) $((win_h / 2 - 225)) 20000 || fail "Free Play left the menu"
    world="$work/run/world.txt"
    say /worldcheck
    wait_file "$world" || fail "/worldcheck wrote nothing"
    for line in 'obj 3 none' 'obj 4 none' 'rule dismemberthreshold 100' 'body 0 l_hand sides 0.22 0.22 0.22'; do
      grep -qxF -- "$line" "$world" || { cat "$world" >&2; fail "no \"$line\" in the fresh fight's world"; }
    done
    rm -f "$world"
    say "/lm kept.vkm"
    say /worldcheck
    wait_file "$world" || fail "/worldcheck wrote nothing after /lm"
    say "/ew fightworld.vkm"
    wait_until 100 0.3 chat_has_line 'World information exported to fightworld.vkm' || fail "/ew exported nothing"
    grab fight
    artefact fight modmaker_kept_fight
    echo "--- what the scripts read of the fight on kept.vkm:"
    cat "$world"
    for line in 'obj 3 pos 2.00 -0.10 0.25 sides 0.50 0.50 0.50 mass 0.1000' \
      'obj 4 pos 1.00 -0.10 0.25 sides 0.50 0.50 0.50 mass 2.5000' 'rule dismemberthreshold 150' \
      'rule matchframes 500' 'body 0 l_hand sides 0.30 0.25 0.20' 'body 1 l_hand sides 0.22 0.22 0.22'; do
      grep -qxF -- "$line" "$world" || fail "no \"$line\" in the fight's world"
    done
    fight_world="$work/run/fightworld.vkm"
    [ "$(grep -c '^env_obj ' "$fight_world")" = 2 ] || { cat "$fight_world" >&2; fail "not two objects in the fight"; }
    grep -q '^env_obj_joint 2 3 4' "$fight_world" || { cat "$fight_world" >&2; fail "no joint between 3 and 4 in the fight"; }
    tr -d '\r' <"$fight_world" | grep -A1 '^env_obj_joint 2 3 4' | grep -qx '   pos 1.000000 -0.100000 0.600000' ||
      { cat "$fight_world" >&2; fail "the joint's anchor is not as edited in the fight"; }
    # The export read by the editor and written again is the same file.
    grab before_reopen
    alt_m
    wait_editor_shown before_reopen
    type_mod_name kept2
    click_at "$export_x" "$buttons_y"
    again="$work/run/player exported mods/kept2.vkm"
    # The writer renames its file into place once whole: the file seen is the file written.
    wait_file "$again" || { ls -laR "$work/run" >&2; fail "no kept2.vkm in \"player exported mods/\""; }
    cmp "$exported" "$again" || { diff "$exported" "$again" >&2; fail "the export read and written again differs"; }
    ;;
  *)
    fail "unknown case"
    ;;
esac
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "PASS ($case_name)"
