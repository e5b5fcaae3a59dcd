#!/bin/bash
# The Hud layer in the real game on a virtual display:
#   timer         the offline fight's timer (orange, the default timer colour) stands at the top
#                 centre and counts down over a turn (artefacts hud_run_timer_0/1.png).
#   replay_speed  as timer, then the match of 300 frames (turns of 50) is played to its end; the
#                 cached replay shows its speed in the bottom right corner and "p" turns it into
#                 the pause label (hud_run_speed.png, hud_run_pause.png).
# Each case ends the game with SIGTERM and expects status 0.
# A startup script writes the match state into state.txt whenever it changes.
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_HUD_TEST_INNER 900 "$@"

shot() {
  local out="$work/$1.png"
  import -window "$id" "$out" || fail "no screenshot $1"
  if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
    mkdir -p "$VK_ARTEFACT_DIR"
    cp "$out" "$VK_ARTEFACT_DIR/$1.png"
  fi
}

# The whole state the startup script last wrote; its fields, read with field, come from one pass.
snapshot() {
  cat "$work/run/state.txt" 2>/dev/null
}

# field key snapshot: a field of a snapshot.
field() {
  sed -n "s/^$1 //p" <<< "$2" | tail -n 1
}

# state key: a field of the state the startup script last wrote.
state() {
  field "$1" "$(snapshot)"
}

# Waits up to $2 tenths of a second for state field $1 to read $3 (or, with $4 "ne", to differ).
wait_state() {
  for _ in $(seq "$2"); do
    local v
    v=$(state "$1")
    if [ "${4:-eq}" = ne ]; then [ -n "$v" ] && [ "$v" != "$3" ] && return 0
    else [ "$v" = "$3" ] && return 0; fi
    sleep 0.1
  done
  return 1
}

# pixels shot x y w h: "<orange> <dark> <checksum>" of a region of a screenshot: orange pixels
# (the timer's colour 16, 255 186 38), near-black ones (the speed label) and a digest of the region.
pixels() {
  convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage ppm:- | python3 -c '
import hashlib, sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
px = parts[4][: w * h * 3]
orange = dark = 0
for i in range(0, len(px), 3):
    r, g, b = px[i], px[i + 1], px[i + 2]
    if r > 220 and 140 < g < 220 and b < 110:
        orange += 1
    if r < 50 and g < 50 and b < 50:
        dark += 1
print(orange, dark, hashlib.md5(px).hexdigest()[:12])'
}

# Shoot the timer (at tx, the top centre) and the replay's speed and pause labels (at sx, sy, the
# bottom right), each succeeding once its label is in the shot; o0/d0, k_run/h_run and
# k_pause/h_pause keep the counts.
timer_shown() {
  shot hud_run_timer_0
  read -r o0 _ d0 <<< "$(pixels hud_run_timer_0 "$tx" 0 120 50)"
  [ "$o0" -gt 30 ]
}
speed_shown() {
  shot hud_run_speed
  read -r _ k_run h_run <<< "$(pixels hud_run_speed "$sx" "$sy" 120 45)"
  [ "$k_run" -gt 20 ]
}
pause_shown() {
  shot hud_run_pause
  read -r _ k_pause h_pause <<< "$(pixels hud_run_pause "$sx" "$sy" 120 45)"
  [ "$k_pause" -gt 20 ] && [ "$h_pause" != "$h_run" ]
}

# Ends the game with SIGTERM; fails unless it ends with status 0.
quit() {
  kill -TERM "$pid" 2>/dev/null
  expect_exit 30 "the game did not end on SIGTERM"
}

case "$case_name" in
  timer|replay_speed)
    new_run_folder
    printf 'rememberrules "1"\nmatchframes "300"\nturnframes "50"\n' > "$work/run/default.cfg"
    mkdir -p "$work/run/data/script"
    cat > "$work/run/data/script/startup.lua" <<'LUA'
local last = ''
set_event_hook('draw2d', function()
  local ws = get_world_state()
  local s = string.format('frame %d\nmatchframes %d\nreplay %d\npaused %d\n',
    ws.match_frame, ws.game_frame, ws.replay_mode, ws.game_paused)
  if s ~= last then
    -- Written aside and renamed, so the test never reads half a state.
    local f = io.open('state.tmp', 'w')
    f:write(s)
    f:close()
    os.rename('state.tmp', 'state.txt')
    last = s
  end
end)
LUA
    start_game
    wait_state frame 600 0 || fail "no match state: $(cat "$work/run/state.txt" 2>/dev/null)"
    [ "$(state matchframes)" = 300 ] || fail "the match is not of 300 frames: $(state matchframes)"
    # The label is centred on the top edge, in the big face.
    tx=$((win_w / 2 - 60))
    # The script writes the state while the pass draws, before the picture is presented: on a
    # loaded machine the first shot can still hold the frame before the fight's, so shoot again.
    wait_until 50 0.2 timer_shown
    [ "$(state frame)" = 0 ] || fail "the turn ran before the timer was shot: frame $(state frame)"
    xdotool key space
    wait_state frame 600 0 ne || fail "the turn did not run"
    sleep 2
    frame=$(state frame)
    shot hud_run_timer_1
    read -r o1 _ d1 <<< "$(pixels hud_run_timer_1 $tx 0 120 50)"
    echo "timer: 300 frames left, then $((300 - frame)): orange pixels $o0 / $o1"
    [ "$o0" -gt 30 ] || fail "no orange timer at the top centre ($o0 pixels)"
    [ "$o1" -gt 30 ] || fail "no orange timer after a turn ($o1 pixels)"
    [ "$d0" != "$d1" ] || fail "the timer did not change over the turn"
    [ "$case_name" = timer ] && {
      quit
      echo "PASS ($case_name)"
      exit 0
    }
    # Play to the end; the cached replay follows the result 100 frames later. Space starts a turn
    # only while the fight is frozen at a turn's end: once the match is over, space restarts the
    # replay from the recorded frames instead, and during a replay it starts a new fight; either
    # way the cache would never be shown. So the replay mode and the frame come from one state:
    # read one after the other, they could straddle the handover, and the replay's frame 0 pass
    # for a turn's end.
    polls=0
    while :; do
      s=$(snapshot)
      r=$(field replay "$s")
      [ -n "$r" ] && [ "$r" != 0 ] && break
      [ "$polls" -lt 400 ] || fail "no replay after $polls polls (frame $(state frame))"
      kill -0 "$pid" 2>/dev/null || fail "the game ended during the match"
      f=$(field frame "$s")
      if [ -n "$f" ] && [ $((f % 50)) -eq 0 ] && [ "$f" -lt 300 ]; then
        xdotool key space
      fi
      polls=$((polls + 1))
      for _ in $(seq 4); do
        r=$(state replay)
        [ -n "$r" ] && [ "$r" != 0 ] && break
        sleep 0.1
      done
    done
    # The cached replay starts again whenever it ends, its label shown throughout: however long
    # the shots take, "p" finds it playing. As with the timer, the state comes before the picture:
    # shoot until the label is shown.
    sx=$((win_w - 120))
    sy=$((win_h - 45))
    wait_until 25 0.2 speed_shown
    xdotool key p
    wait_state paused 300 1 || fail "p did not pause the replay: $(tr "\n" " " < "$work/run/state.txt")"
    wait_until 25 0.2 pause_shown
    echo "speed label: $k_run dark pixels playing, $k_pause paused"
    [ "$k_run" -gt 20 ] || fail "no speed label in the cached replay"
    [ "$k_pause" -gt 20 ] || fail "no pause label"
    [ "$h_run" != "$h_pause" ] || fail "the label did not change with the pause"
    ;;
  *)
    fail "unknown case"
    ;;
esac
quit
echo "PASS ($case_name)"
