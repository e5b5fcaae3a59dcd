#!/usr/bin/env bash
# A copy of the run folder the build made, played as a newcomer explores it: the folders the
# windows read hold what they list (world shaders, an example mod, the POV-Ray include beside
# the scenes /povshot writes, the hair texture, music), and the game with each of its windows
# opened once writes no "failed to load", "cannot open" or "cant open the directory" line.
#   run_folder_windows_test.sh <case> <vorlanik> <scratch folder> <run folder>
# Cases:
#   files     the shipped files alone, without starting the game.
#   windows   every window opened once by its key; the Shaders and Mods windows list rows
#             (screenshots run_shaders and run_mods), the example mod loads, and stderr.txt
#             stays free of missing files.
set -uo pipefail

case_name=$1
game=$2
work=$3
built_run=$4

source "$(dirname "$0")/../support/game_run.sh"

# The files a player's windows and commands read, each with what the player misses without it.
check_files() {
  local f
  for f in data/shader data/mod raytrace/glossy.inc custom/zuli/hair.tga; do
    [ -e "$built_run/$f" ] || fail "the run folder lacks $f"
  done
  ls "$built_run"/data/shader/*.inc >/dev/null 2>&1 || fail "no world shader in data/shader"
  ls "$built_run"/data/mod/*.vkm >/dev/null 2>&1 || fail "no mod in data/mod"
  ls "$built_run"/custom/zuli/*.ogg >/dev/null 2>&1 || fail "no music in custom/zuli"
  # The example mod is the editor's export: its header and its objects.
  grep -q '^env_obj 1$' "$built_run/data/mod/pillars.vkm" || fail "pillars.vkm holds no object"
  # Every macro a written scene calls is defined in the include.
  for m in Camera Blood Joint Body BodyCapsule BodySphere EnvBox EnvCapsule EnvSphere Impact; do
    grep -q "^#macro $m(" "$built_run/raytrace/glossy.inc" || fail "glossy.inc lacks the macro $m"
  done
}

if [ "$case_name" = files ]; then
  check_files
  exit 0
fi

enter_virtual_display VK_RUN_WINDOWS_INNER 800 "$@"
check_files

# The game's own screenshot, kept as an artefact too.
shoot() {
  game_shot "$1"
  if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
    mkdir -p "$VK_ARTEFACT_DIR"
    cp "$work/$1.bmp" "$VK_ARTEFACT_DIR/run_$1.bmp"
  fi
}

# The darkest channel value (0..1) in the box WxH+X+Y of shot $1: a listed name is dark text on
# the list's white.
darkest() {
  convert "$work/$1.bmp" -crop "$2" +repage -format "%[fx:min(minima.r,min(minima.g,minima.b))]" info:
}

expect_text() {
  local d
  d=$(darkest "$1" "$2")
  awk -v d="$d" 'BEGIN { exit !(d < 0.4) }' || fail "$3 (darkest $d in $2 of $1.bmp)"
}

alive() {
  kill -0 "$pid" 2>/dev/null || fail "the game ended: $*"
}

# The player's copy: what the game writes stays out of the build's folder.
rm -rf "$work/run"
cp -a "$built_run" "$work/run"
rm -f "$work/run/stderr.txt" "$work/run/default.cfg"
rm -rf "$work/run/screenshots"
mkdir -p "$work/run/screenshots"

start_game -antialiasing 0

# A click on the fight's floor takes the keys back from a window's list or field.
to_scene() {
  click_at $((win_w - 120)) $((win_h - 150))
}

# Shaders: the window at (5, 5), its first row 48 pixels below the top; "Close" at (148, 473).
ctrl_key h
shoot shaders
expect_text shaders 200x12+8+47 "the Shaders window lists no world shader"
click_at 148 473

# Mods: the window at (10, 10), its first row 43 pixels below the top.
ctrl_key m
shoot mods
expect_text mods 200x12+14+53 "the Mods window lists no mod"
# The first row is the example mod; Enter loads it and starts a fight in its world.
key Down
key Return
alive "loading the example mod"
# A pillar of the example mod stands at the left edge of the fight once its world is built.
for try in 1 2 3 4 5 6; do
  shoot pillars
  d=$(darkest pillars 30x100+5+400)
  awk -v d="$d" 'BEGIN { exit !(d < 0.4) }' && break
  [ "$try" -lt 6 ] || fail "no pillar of the example mod in the fight (darkest $d at the left edge of pillars.bmp)"
  sleep 2
done
grep -q "^Unable to open mod" "$work/run/stderr.txt" && fail "the example mod did not load"
to_scene

# The other windows with keys of their own, each opened by its key and left with Escape.
for k in j o g l y q b; do
  ctrl_key "$k"
  alive "after Ctrl+$k"
  shoot "window_ctrl_$k"
  key Escape
done
# The mod editor writes the mod it edits into data/mod as it opens.
xdotool keydown alt; sleep 0.3; xdotool key m; sleep 0.3; xdotool keyup alt; sleep 3
alive "in the mod editor"
shoot mod_maker
[ -f "$work/run/data/mod/modmaker.vkm" ] || fail "the mod editor wrote no data/mod/modmaker.vkm"
key Escape
key f
shoot save_replay
key Escape
alive "after the windows"

kill -TERM "$pid"
expect_exit 60 "the game did not end after SIGTERM"
# A first start has no stored login yet; that line is not a missing file.
bad=$(grep -E 'failed to load|cannot open|cant open the directory|Unable to open' "$work/run/stderr.txt" |
  grep -vxF 'Unable to retrieve login information')
[ -z "$bad" ] || fail "stderr.txt reports missing files: $bad"
exit 0
