# Steps the mod editor's run tests share: reading the screen, keeping a grab as an artefact,
# counting changed pixels and opening the editor. Sourced after tests/support/game_run.sh.

# Grabs the game's window into $work/$1.png.
grab() {
  import -window "$id" "$work/$1.png" || fail "cannot read the screen"
}

# Keeps grab $1 as the artefact $2.bmp.
artefact() {
  if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
    mkdir -p "$VK_ARTEFACT_DIR"
    convert "$work/$1.png" "$VK_ARTEFACT_DIR/$2.bmp"
  fi
}

# Pixels that differ between grabs $1 and $2 inside the rectangle $3 x $4 + $5 + $6; with
# change_fuzz set (for example 10%), differences within it are shading noise and do not count.
changed() {
  local f
  for f in "$1" "$2"; do
    convert "$work/$f.png" -crop "$3x$4+$5+$6" +repage "$work/$f.crop.png"
  done
  compare -metric AE ${change_fuzz:+-fuzz "$change_fuzz"} "$work/$1.crop.png" "$work/$2.crop.png" null: 2>&1 |
    cut -d' ' -f1
}

# Alt+M, Alt held on its own: the editor opens on the M's release.
alt_m() {
  xdotool keydown alt
  sleep 0.3
  xdotool key m
  sleep 0.3
  xdotool keyup alt
  sleep 3
}

# Grabs the game's window into $work/$1.png once more than ${7:-0} pixels of the rectangle
# $3 x $4 + $5 + $6 differ from grab $2, trying for up to 30 seconds; fails (status 1, the last grab
# kept) when they never do. What a key or a click does is drawn on the game's next pass, and a
# sanitized build on software GL under load can take seconds for one (the pass that opens the editor
# is the slowest): a grab a fixed time after the input can still show the screen before it.
grab_changed() {
  local _ n
  for _ in $(seq 60); do
    grab "$1"
    n=$(changed "$2" "$1" "$3" "$4" "$5" "$6")
    [ "$n" -gt "${7:-0}" ] 2>/dev/null && return 0
    sleep 0.5
  done
  return 1
}

# Grabs the window into $work/editor.png once the editor covers it, compared with grab $1 taken
# before Alt+M (its pages and buttons change most of its 262 x 540 pixels); fails when it never shows.
wait_editor_shown() {
  grab_changed editor "$1" 262 540 0 0 20000 || fail "Alt+M showed nothing"
}

# Waits up to 30 seconds for file $1 (written by the game's pass that handles the click); status 1
# when it never comes.
wait_file() {
  local _
  for _ in $(seq 60); do
    [ -f "$1" ] && return 0
    sleep 0.5
  done
  return 1
}

# Grabs the window into $work/$1.png until the rectangle $2 x $3 + $4 + $5 holds still, two grabs
# half a second apart the same, trying for up to 30 seconds; status 1 when it never does. A grab
# taken as soon as something changed can catch the window while a pass is still putting its picture
# there, and on a loaded machine the passes after a change (the fight that opening the editor
# starts, the camera it places) are seconds apart: such a grab is no picture to compare others with.
grab_still() {
  local _
  grab "$1"
  for _ in $(seq 60); do
    sleep 0.5
    grab "$1.next"
    if [ "$(changed "$1" "$1.next" "$2" "$3" "$4" "$5")" = 0 ]; then
      rm -f "$work/$1.next.png"
      return 0
    fi
    mv "$work/$1.next.png" "$work/$1.png"
  done
  return 1
}

# Grabs the window into $work/$1.png until the rectangle $3 x $4 + $5 + $6 is the same as in grab
# $2, trying for up to 30 seconds; status 1 (the last grab kept) when it never is.
grab_same() {
  local _
  for _ in $(seq 60); do
    grab "$1"
    [ "$(changed "$2" "$1" "$3" "$4" "$5" "$6")" = 0 ] && return 0
    sleep 0.5
  done
  return 1
}
