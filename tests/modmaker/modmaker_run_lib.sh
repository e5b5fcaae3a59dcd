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
