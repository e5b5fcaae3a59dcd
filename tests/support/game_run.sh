# Shared steps of the scripts that play the real game on a virtual display
# with xdotool. The caller sets case_name, game and work (the scratch folder)
# and sources this file; every wait is bounded.
. "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"

# The game under test reaches nothing beyond this machine: its web requests (the content server a
# remembered login asks at start-up) go to a proxy address where nothing listens, so no name is
# looked up; the tests' own peers on 127.0.0.1 are reached directly.
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 HTTPS_PROXY=http://127.0.0.1:9
export no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost

# Runs the calling script again inside a virtual display, its scratch folder emptied, unless this
# is that run already: $1 names the variable marking it, $2 the time limit in seconds.
enter_virtual_display() {
  local marker=$1 limit=$2
  shift 2
  [ -n "${!marker:-}" ] && { require_display; return 0; }
  rm -rf "$work"
  mkdir -p "$work"
  export "$marker=1"
  run_in_virtual_display "$limit" 1280x1024x24 bash "$0" "$@"
}

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -f "$work/run/stderr.txt" ]; then
    echo "--- stderr.txt:" >&2
    tail -n 40 "$work/run/stderr.txt" >&2
  fi
  [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
  exit 1
}

# What the display and a game that shows no window are doing, for the log of a rare slow start.
show_stuck_game() {
  echo "--- windows on the display:" >&2
  xdotool search --name . getwindowname %@ 2>/dev/null | head -n 20 >&2
  if command -v gdb >/dev/null && kill -0 "$pid" 2>/dev/null; then
    echo "--- the game's threads:" >&2
    timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt 20" 2>/dev/null | grep -E '^(Thread|#)' | head -n 120 >&2
  fi
}

# A fresh run folder with the fonts a player's install has.
new_run_folder() {
  rm -rf "$work/run"
  mkdir -p "$work/run/data/fonts" "$work/run/autosave" "$work/run/screenshots" "$work/run/replay"
  local dejavu=/usr/share/fonts/truetype/dejavu
  cp "$dejavu/DejaVuSansCondensed-Bold.ttf" "$work/run/data/fonts/vorlanik.ttf"
  cp "$dejavu/DejaVuSans.ttf" "$work/run/data/fonts/ascii.ttf"
  cp "$dejavu/DejaVuSansMono.ttf" "$work/run/data/fonts/misc.ttf"
  # The generated menu art, when the build names its folder: without it the
  # game draws placeholders, which the screens under test must survive too.
  if [ -n "${VK_TEXTURE_DIR:-}" ]; then
    mkdir -p "$work/run/data/textures"
    cp "$VK_TEXTURE_DIR"/*.tga "$work/run/data/textures/" || fail "no generated textures in $VK_TEXTURE_DIR"
  fi
}

# Runs the command given until it succeeds, at most $1 times with $2 seconds between: a loaded
# machine answers late, so a test waits on what the game does rather than for a fixed time.
wait_until() {
  local tries=$1 pause=$2
  shift 2
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep "$pause"
  done
  return 1
}

# Succeeds when the run folder holds at least $1 screenshots.
screenshots_at_least() {
  [ "$(ls "$work/run/screenshots" | wc -l)" -ge "$1" ]
}

# Succeeds when a chat line (see log_chat_lines) matches the extended expression $1 whole.
chat_has_line() {
  grep -Eqx "$1" "$work/run/chat.txt" 2>/dev/null
}

# A start-up script that copies every chat line to chat.txt in the run folder, so a test can read
# what the game answered.
log_chat_lines() {
  mkdir -p "$work/run/data/script"
  cat > "$work/run/data/script/startup.lua" <<'LUA'
set_event_hook('console', function(s, t)
  local f = io.open('chat.txt', 'a')
  f:write(s .. '\n')
  f:close()
end)
LUA
}

# Adds to the start-up script of log_chat_lines a hook that counts in passes.txt the passes the game
# has drawn, so that a test can wait for the game to take the keys it sent.
log_passes() {
  cat >> "$work/run/data/script/startup.lua" <<'LUA'
local passes = 0
set_event_hook('draw2d', function()
  passes = passes + 1
  -- Written aside and renamed, so the test never reads half a number.
  local f = io.open('passes.tmp', 'w')
  f:write(passes)
  f:close()
  os.rename('passes.tmp', 'passes.txt')
end)
LUA
}

passes_drawn() {
  cat "$work/run/passes.txt" 2>/dev/null || echo 0
}

# Succeeds once the game has drawn two passes more than $1: a pass handles every key that reached
# it before it began, and the next one every key sent before the count $1 was read.
passes_after() {
  [ "$(passes_drawn)" -ge $(($1 + 2)) ]
}

# Waits, up to two minutes, until the game has handled the keys sent so far (see log_passes).
wait_keys_taken() {
  wait_until 1200 0.1 passes_after "$(passes_drawn)"
}

# Starts the game in the run folder with the arguments given, waits for its window and gives it
# the keyboard; leaves the window id in `id` and its size in win_w, win_h. The
# first screen asks for a login: Escape plays offline.
start_game() {
  cd "$work/run" || exit 1
  "$game" "$@" &
  pid=$!
  id=""
  # Up to two minutes: a sanitized game on software GL comes up slowly on a loaded machine.
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || fail "the game ended at start"
    id=$(xdotool search --name '^VORLANIK' 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || { show_stuck_game; fail "no window"; }
  # The fight start places the camera; give the placement time to settle.
  sleep 4
  # The window kept is the newest of the name: one found while the game was still making its
  # window may be gone (and with it every later call on its id).
  id=$(xdotool search --name '^VORLANIK' 2>/dev/null | tail -n 1)
  [ -n "$id" ] || { show_stuck_game; fail "the window went away"; }
  eval "$(xdotool getwindowgeometry --shell "$id")"
  win_w=$WIDTH
  win_h=$HEIGHT
  xdotool mousemove --window "$id" 5 5
  xdotool windowfocus --sync "$id" || fail "cannot focus the window"
  xdotool key Escape
  sleep 1
}

# Waits up to $1 seconds for the game to close its window (or end) and fails when it has done
# neither then ($2 is that failure); then waits for it to end, and fails unless its status is 0.
# A game that has closed its window is on its way out: a sanitized build's checks at exit (the leak
# scan of a heap of some hundred megabytes) can take minutes on a loaded machine. A game whose
# window the test never found (one that quits during its start-up) must end within the $1 seconds.
window_open() {
  [ -n "${id:-}" ] && xdotool getwindowgeometry "$id" >/dev/null 2>&1
}

expect_exit() {
  local _
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    [ -n "${id:-}" ] && ! window_open && break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null && { [ -z "${id:-}" ] || window_open; }; then
    fail "${2:-the game still runs}"
  fi
  for _ in $(seq 3000); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not end after closing its window"
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}

key() {
  xdotool key "$1"
  sleep 1
}

# Ctrl held on its own: a fast chord can reach the game with the letter's release unmodified.
ctrl_key() {
  xdotool keydown ctrl
  sleep 0.3
  xdotool key "$1"
  sleep 0.3
  xdotool keyup ctrl
  sleep 1.5
}

# The pointer comes from a few pixels away: a button takes a click only after the pointer entered it.
click_at() {
  xdotool mousemove --window "$id" $(($1 - 4)) $(($2 - 4))
  sleep 0.2
  xdotool mousemove --window "$id" "$1" "$2"
  sleep 0.4
  xdotool click 1
  sleep 1
}

# A double click where the pointer is, its clicks $1 ms apart. The game times each click when SDL
# reads it from the X server, once a pass; on a loaded machine a pass can outlast a double click's
# 300 ms, and a pass reading the first click without the second would part them by that much. The
# game is held while one xdotool sends both, so its next pass reads them together.
double_click() {
  kill -STOP "$pid"
  xdotool click --repeat 2 --delay "$1" 1
  kill -CONT "$pid"
}

# The y of item i of the main menu: the 350 x 450 page is centred, its rows start at y 200 and keep
# the height the small widget font gives a button (button_h, 26 pixels) and a 3-pixel gap.
item_y() {
  local h=${button_h:-26}
  echo $((win_h / 2 - 225 + 200 + $1 * (h + 3) + h / 2))
}

click_item() {
  click_at $((win_w / 2 - 175 + 110)) "$(item_y "$1")"
}

# The game's own screenshot (F5), copied to $work/$1.bmp once written.
game_shot() {
  local before
  before=$(ls "$work/run/screenshots" | wc -l)
  xdotool key F5
  for _ in $(seq 100); do
    [ "$(ls "$work/run/screenshots" | wc -l)" -gt "$before" ] && break
    sleep 0.2
  done
  local f
  f=$(ls -t "$work/run/screenshots"/* 2>/dev/null | head -n 1)
  [ -n "$f" ] || fail "no screenshot for $1"
  sleep 0.5
  cp "$f" "$work/$1.bmp"
  # The next shot must not share the file name's time stamp.
  sleep 1
}
