#!/usr/bin/env bash
# Runs the real game in a fresh run folder on a virtual display of its own
# and checks what a player would see: the window, its title, a clean quit on
# SIGTERM, the files it leaves. Every wait is bounded; on a time-out the game
# is killed and the test fails.
#   window_run_test.sh <case> <vorlanik> <scratch folder> [valgrind suppressions] [fight_cli]
# Cases: window, small_screen, no_display, valgrind, offline_hud (a replay of the
# standard fight made by fight_cli, shown with its HUD; the window is saved as
# $VK_ARTEFACT_DIR/offline_hud.bmp).
# replay_t: the replay tests/data/replays/t.rpl with its title, fighter names and
# replay hint; saved as $VK_ARTEFACT_DIR/replay_t.bmp.
set -uo pipefail

case_name=$1
game=$2
work=$3
supp=${4:-}
fight_cli=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/virtual_display.sh"

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -f "$work/stderr.txt" ]; then
    echo "--- stderr.txt:" >&2
    cat "$work/stderr.txt" >&2
  fi
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
# The renderer stops the game without its fonts, as a player's install would have them.
mkdir -p data/fonts
dejavu=/usr/share/fonts/truetype/dejavu
cp "$dejavu/DejaVuSansCondensed-Bold.ttf" data/fonts/vorlanik.ttf
cp "$dejavu/DejaVuSans.ttf" data/fonts/ascii.ttf
cp "$dejavu/DejaVuSansMono.ttf" data/fonts/misc.ttf

# The no-display case needs no X server at all.
if [ "$case_name" = no_display ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 60 "$game"
  status=$?
  [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
  grep -q '^Unable to initialize SDL: ' stderr.txt || fail "no 'Unable to initialize SDL' line"
  [ ! -e default.cfg ] || fail "default.cfg written without a window"
  exit 0
fi

# Everything else runs inside a virtual display of the size the case needs:
# the script calls itself there with the display already set.
if [ -z "${VK_WINDOW_TEST_INNER:-}" ]; then
  case "$case_name" in
    small_screen) screen="1024x700x24" ;;
    *) screen="1280x1024x24" ;;
  esac
  limit=600
  [ "$case_name" = valgrind ] && limit=1500
  VK_WINDOW_TEST_INNER=1 run_in_virtual_display "$limit" "$screen" bash "$0" "$@"
fi
require_display

# Waits up to $2 seconds for a window whose title matches the regular
# expression $1; prints its id. Returns 2 when the game could not reach the
# display: SDL then falls through to a driver without X and the game's cursors
# fail, as seen now and then under valgrind; the display is tried anew then.
wait_for_window() {
  local pattern=$1 seconds=$2 id
  for _ in $(seq $((seconds * 5))); do
    kill -0 "$pid" 2>/dev/null || return 1
    grep -qx "Failed to create custom cursor" stderr.txt 2>/dev/null && return 2
    id=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.2
  done
  return 1
}

# Sets `id` to the game's window, or the test ends: failed, or with status 75 for a new display.
window_or_fail() {
  local rc
  id=$(wait_for_window "$title_pattern" "$start_wait")
  rc=$?
  [ "$rc" -eq 0 ] && return 0
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  if [ "$rc" -eq 2 ]; then
    echo "the game could not reach the virtual display" >&2
    exit "$VK_DISPLAY_REFUSED"
  fi
  fail "no window titled '$title_pattern'"
}

# SIGTERM, then up to $1 seconds for the game to end; leaves its status in `status`.
quit_game() {
  kill -TERM "$pid"
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid"
    fail "the game did not end within $1 s of SIGTERM"
  fi
  wait "$pid"
  status=$?
}

geometry() {
  xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' '
}

config_value() {
  grep -E "^$1 " default.cfg | head -n 1
}

# The darkest channel of box $1 of the shot is below 0.45: text stands there out from the white sky.
dark_text() {
  local darkest
  darkest=$(convert "$shot" -crop "$1" +repage -format "%[fx:min(minima.r,min(minima.g,minima.b))]" info:)
  awk -v d="$darkest" 'BEGIN { exit !(d < 0.45) }' || { problem="no HUD text in $1 of $shot (darkest $darkest)"; return 1; }
}

# The HUD's texts stand out from the white sky in at least one colour channel: the scores and
# names in the fighters' colours in the top corners, the hint at the bottom centre.
offline_hud_shown() {
  local box
  for box in 120x80+0+0 120x80+1160+0 700x24+290+684; do dark_text "$box" || return 1; done
}

# "Test Fight by tester" centred under the top edge, the replay hint at the bottom centre; the
# BOUT names in their fighters' colours: alice (fighter 0, red) on the right, bob (fighter 1,
# blue) on the left.
replay_t_shown() {
  local box check most
  for box in 300x24+490+56 700x24+290+684; do dark_text "$box" || return 1; done
  for check in "120x40+1160+50 r-b" "120x40+0+50 b-r"; do
    set -- $check
    most=$(convert "$shot" -crop "$1" +repage -fx "$2" -format "%[fx:maxima]" info:)
    awk -v d="$most" 'BEGIN { exit !(d > 0.3) }' ||
      { problem="no name in $1 of $shot in its fighter's colour ($2 at most $most)"; return 1; }
  done
}

# Saves the window as $shot until the check $1 passes on it, for up to a minute: how soon the
# replay reaches the fight depends on how fast a loaded machine draws, so no fixed wait fits.
shot_until() {
  mkdir -p "$(dirname "$shot")"
  problem="never checked"
  for _ in $(seq 60); do
    import -window "$id" "BMP3:$shot" || { kill -KILL "$pid"; wait "$pid"; fail "cannot save the window"; }
    "$1" && return 0
    sleep 1
  done
  kill -KILL "$pid"
  wait "$pid"
  fail "$problem"
}

title_pattern='^VORLANIK 4\.7-beta4 fps:[0-9]+$'
start_wait=60
quit_wait=30
runner=()
if [ "$case_name" = valgrind ]; then
  # Software GL under valgrind is slow: the window only has to appear, not
  # run 100 passes. valgrind's own exit status reports errors; its
  # suppressions name llvmpipe's libraries, which it can still name at exit.
  unset GALLIUM_DRIVER
  title_pattern='^VORLANIK'
  start_wait=900
  quit_wait=480
  runner=(valgrind --error-exitcode=3 --leak-check=full --errors-for-leak-kinds=definite,indirect
          --show-leak-kinds=definite,indirect --child-silent-after-fork=yes --num-callers=40
          --suppressions="$supp" --log-file="$work/valgrind.log")
fi

game_args=()
if [ "$case_name" = offline_hud ]; then
  [ -x "$fight_cli" ] || fail "no fight_cli given"
  mkdir -p replay
  "$fight_cli" -moves "$here/../support/standard_fight.moves" -o replay/standard.rpl > /dev/null ||
    fail "fight_cli could not write the standard fight"
  game_args=(replay/standard.rpl)
fi
if [ "$case_name" = replay_t ]; then
  mkdir -p replay
  cp "$here/../data/replays/t.rpl" replay/t.rpl || fail "no replay fixture"
  game_args=(replay/t.rpl)
fi

"${runner[@]}" "$game" "${game_args[@]}" &
pid=$!

case "$case_name" in
  window|valgrind)
    window_or_fail
    size=$(geometry "$id")
    [ "$size" = "WIDTH=1280 HEIGHT=720 " ] || { kill -KILL "$pid"; fail "window is $size, expected 1280 x 720"; }
    quit_game "$quit_wait"
    if [ "$status" -ne 0 ]; then
      [ -f valgrind.log ] && cat valgrind.log >&2
      fail "exit status $status after SIGTERM, expected 0"
    fi
    [ -f default.cfg ] || fail "no default.cfg written"
    [ "$(head -n 1 default.cfg)" = "#Automatically generated from Setup. Don't edit" ] || fail "default.cfg lacks its first line"
    [ "$(config_value width)" = 'width "1280"' ] || fail "default.cfg: $(config_value width)"
    [ "$(config_value height)" = 'height "720"' ] || fail "default.cfg: $(config_value height)"
    for line in "unable to open default.cfg" "cant open the directory replay" "No replays found in replay/"; do
      grep -qxF "$line" stderr.txt || fail "stderr.txt lacks '$line'"
    done
    ;;
  small_screen)
    window_or_fail
    size=$(geometry "$id")
    [ "$size" = "WIDTH=960 HEIGHT=540 " ] || { kill -KILL "$pid"; fail "window is $size, expected 960 x 540"; }
    quit_game "$quit_wait"
    [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM, expected 0"
    [ "$(config_value width)" = 'width "960"' ] || fail "default.cfg: $(config_value width)"
    [ "$(config_value height)" = 'height "540"' ] || fail "default.cfg: $(config_value height)"
    [ "$(config_value shaders)" = 'shaders "0"' ] || fail "default.cfg: $(config_value shaders)"
    ;;
  offline_hud)
    window_or_fail
    # The replay runs into the fight before its HUD shows: the window is saved until it does.
    shot="${VK_ARTEFACT_DIR:-$work}/offline_hud.bmp"
    shot_until offline_hud_shown
    quit_game "$quit_wait"
    [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM, expected 0"
    ;;
  replay_t)
    window_or_fail
    shot="${VK_ARTEFACT_DIR:-$work}/replay_t.bmp"
    shot_until replay_t_shown
    quit_game "$quit_wait"
    [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM, expected 0"
    ;;
  *)
    kill -KILL "$pid"
    fail "unknown case"
    ;;
esac
exit 0
