#!/bin/bash
# The flame forge and the hair maker in the real game on a virtual display:
#   flame_forge  Ctrl+L shows the forge (artefact flame_forge.bmp, its AGE tab with
#                "emit_amount: 30"); a click into the name field and "wasd" typed there
#                change nothing outside the window (neither camera nor fighters move); a click
#                on a tab gives the keys back and Ctrl+L closes the forge while the
#                scene keeps still; typed in play afterwards, the same keys move the camera.
#   hair_maker   Ctrl+O shows the hair maker with its tabs "0" to "15" (artefact
#                hair_maker.bmp); Ctrl+O again closes it.
#   hair_resolution  the hair maker open (Ctrl+O), then the console's "/resolution 1200 700": in
#                the new window nothing sticks out of zuli's head into the sky right of the
#                fighters (artefact hair_resolution.bmp).
# The screen is read from the X server (ImageMagick's import), so no chat line of the game's
# own screenshots gets into the pictures. The game itself gives no camera state to a script yet,
# so "nothing moved" is judged from the shapes on the screen, against a control: the same keys
# typed in play afterwards must move them.
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_EDITOR_TEST_INNER 900 "$@"

key_plain() {
  xdotool key "$1"
  sleep 1.5
}

# The game window as it is now, into $work/$1.png.
grab() {
  import -window "$id" "$work/$1.png" || fail "cannot read the screen"
}

# Pixels of the scene's shapes (everything not white: fighters, floor shadows) that differ
# between two grabs, right of x = $3 (the editors stand left of it) and above the message lines.
# The idle scene still drifts a little (the camera settles, highlights fade): 10,000 to 35,000
# pixels; the keys typed below move the camera by some 300,000.
scene_changed() {
  local w=$((win_w - $3))
  local h=$((win_h - 120))
  local f
  for f in "$1" "$2"; do
    convert "$work/$f.png" -crop "${w}x${h}+$3+0" +repage -fuzz 6% -fill black +opaque white "$work/$f.shape.png"
  done
  compare -metric AE "$work/$1.shape.png" "$work/$2.shape.png" null: 2>&1 | cut -d' ' -f1
}
scene_still=50000

# Pixels that differ left of x = $3 (the editor windows).
editor_changed() {
  local f
  for f in "$1" "$2"; do
    convert "$work/$f.png" -crop "$3x${win_h}+0+0" +repage "$work/$f.left.png"
  done
  compare -metric AE "$work/$1.left.png" "$work/$2.left.png" null: 2>&1 | cut -d' ' -f1
}

# Grabs the window into $work/$1.png until the editors' side (left of x = $3) differs from grab $2,
# trying for up to 30 seconds; status 1 (the last grab kept) when it never does. A key or a click is
# drawn on the game's next pass, which a loaded machine can give seconds later.
grab_editor_changed() {
  local _
  for _ in $(seq 60); do
    grab "$1"
    [ "$(editor_changed "$2" "$1" "$3")" != 0 ] && return 0
    sleep 0.5
  done
  return 1
}

# "wasd", then "w" a few times more (the four camera directions alone could cancel out), each
# key held a quarter second: the camera moves while a key is down, not per press.
type_wasd() {
  local k
  for k in w a s d w w w w; do
    xdotool keydown "$k"
    sleep 0.25
    xdotool keyup "$k"
    sleep 0.2
  done
  sleep 2
}

artefact() {
  if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
    mkdir -p "$VK_ARTEFACT_DIR"
    convert "$work/$1.png" "$VK_ARTEFACT_DIR/$2.bmp"
  fi
}

# The forge's widgets on the screen: the window stands at (5, 5); its tabs are on the first line
# below the title bar, the name field under the 310 x 276 tab pages.
forge_tab_y=34
forge_age_tab_x=109
forge_misc_tab_x=29
forge_name_x=100
forge_name_y=333
# The hair maker's "close" button, on the line y = 460 of the window from x = 16.
hair_close_x=40
hair_close_y=490

case "$case_name" in
  flame_forge)
    new_run_folder
    start_game
    # Without the ghost preview the idle scene keeps still.
    key_plain g
    grab before
    ctrl_key l
    grab_editor_changed forge before 330 || fail "Ctrl+L showed nothing"
    click_at "$forge_age_tab_x" "$forge_tab_y"
    grab_editor_changed forge_age forge 330 || fail "the AGE tab did not show"
    artefact forge_age flame_forge
    click_at "$forge_name_x" "$forge_name_y"
    grab typing_before
    type_wasd
    grab typing_after
    artefact typing_after flame_forge_name_typed
    [ "$(editor_changed typing_before typing_after 330)" != 0 ] || fail "the name field took no text"
    moved=$(scene_changed typing_before typing_after 330)
    echo "scene pixels changed while typing into the field: $moved"
    [ "$moved" -lt "$scene_still" ] || fail "typing into the name field moved the scene ($moved pixels)"
    # A click on a tab takes the keys from the field; Ctrl+L then closes the forge.
    click_at "$forge_misc_tab_x" "$forge_tab_y"
    ctrl_key l
    grab after
    artefact after flame_forge_closed
    [ "$(editor_changed typing_after after 330)" != 0 ] || fail "Ctrl+L left the forge open"
    moved=$(scene_changed typing_after after 330)
    [ "$moved" -lt "$scene_still" ] || fail "closing the forge moved the scene ($moved pixels)"
    # The same keys with the forge closed do move the camera: the check above can see a move.
    type_wasd
    grab control
    moved=$(scene_changed after control 330)
    echo "scene pixels changed by the same keys in play: $moved"
    [ "$moved" -ge "$scene_still" ] || fail "wasd in play moved only $moved pixels: the check is blind"
    ;;
  hair_maker)
    new_run_folder
    start_game
    key_plain g
    grab before
    ctrl_key o
    grab_editor_changed hair before 370 || fail "Ctrl+O showed nothing"
    artefact hair hair_maker
    # Its screen takes the keys from the game, Ctrl+O as well: "close" leaves it.
    click_at "$hair_close_x" "$hair_close_y"
    grab_editor_changed after hair 370 || fail "\"close\" left the hair maker open"
    ;;
  hair_resolution)
    new_run_folder
    # The console's /resolution, run by the start-up script once the test writes the line to
    # resolution.txt: typed keys reach a loaded machine's game too late to wait on.
    mkdir -p "$work/run/data/script"
    cat > "$work/run/data/script/startup.lua" <<'LUA'
set_event_hook('draw2d', function()
  local f = io.open('resolution.txt', 'r')
  if f then
    local line = f:read('*l')
    f:close()
    os.remove('resolution.txt')
    run_cmd(line)
  end
end)
LUA
    start_game
    ctrl_key o
    echo "resolution 1200 700" > "$work/run/resolution.txt"
    # The window is made anew: wait for it at its new size, then for the fighters in it.
    new_size() {
      id=$(xdotool search --name '^VORLANIK' 2>/dev/null | tail -n 1)
      [ -n "$id" ] || return 1
      eval "$(xdotool getwindowgeometry --shell "$id")"
      [ "$WIDTH" = 1200 ] && [ "$HEIGHT" = 700 ]
    }
    wait_until 300 1 new_size || fail "the window did not become 1200 x 700"
    fighters_shown() {
      import -window "$id" "$work/resized.png" 2>/dev/null || return 1
      local d
      d=$(convert "$work/resized.png" -crop 400x300+400+150 +repage \
        -format "%[fx:min(minima.r,min(minima.g,minima.b))]" info:)
      awk -v d="$d" 'BEGIN { exit !(d < 0.5) }'
    }
    wait_until 120 1 fighters_shown || fail "no fighters in the new window"
    sleep 3
    grab resized
    artefact resized hair_resolution
    # Right of the fighters, between the HUD's top corner and their hands, only the white sky.
    d=$(convert "$work/resized.png" -crop 240x180+880+90 +repage \
      -format "%[fx:min(minima.r,min(minima.g,minima.b))]" info:)
    awk -v d="$d" 'BEGIN { exit !(d > 0.9) }' || fail "something sticks out into the sky (darkest $d)"
    ;;
  *)
    fail "unknown case"
    ;;
esac
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "PASS ($case_name)"
