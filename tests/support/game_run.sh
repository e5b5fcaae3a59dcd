# Shared steps of the scripts that play the real game on a virtual display
# with xdotool. The caller sets case_name, game and work (the scratch folder)
# and sources this file; every wait is bounded.

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -f "$work/run/stderr.txt" ]; then
    echo "--- stderr.txt:" >&2
    tail -n 40 "$work/run/stderr.txt" >&2
  fi
  [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
  exit 1
}

# A fresh run folder with the fonts a player's install has.
new_run_folder() {
  rm -rf "$work/run"
  mkdir -p "$work/run/data/fonts" "$work/run/autosave" "$work/run/screenshots" "$work/run/replay"
  local dejavu=/usr/share/fonts/truetype/dejavu
  cp "$dejavu/DejaVuSans-Bold.ttf" "$work/run/data/fonts/vorlanik.ttf"
  cp "$dejavu/DejaVuSans.ttf" "$work/run/data/fonts/ascii.ttf"
  cp "$dejavu/DejaVuSansMono.ttf" "$work/run/data/fonts/misc.ttf"
  # The generated menu art, when the build names its folder: without it the
  # game draws placeholders, which the screens under test must survive too.
  if [ -n "${VK_TEXTURE_DIR:-}" ]; then
    mkdir -p "$work/run/data/textures"
    cp "$VK_TEXTURE_DIR"/*.tga "$work/run/data/textures/" || fail "no generated textures in $VK_TEXTURE_DIR"
  fi
}

# Starts the game in the run folder, waits for its window and gives it the
# keyboard; leaves the window id in `id` and its size in win_w, win_h. The
# first screen asks for a login: Escape plays offline.
start_game() {
  cd "$work/run" || exit 1
  "$game" &
  pid=$!
  id=""
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || fail "the game ended at start"
    id=$(xdotool search --name '^VORLANIK' 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || fail "no window"
  # The fight start places the camera; give the placement time to settle.
  sleep 4
  eval "$(xdotool getwindowgeometry --shell "$id")"
  win_w=$WIDTH
  win_h=$HEIGHT
  xdotool mousemove --window "$id" 5 5
  xdotool windowfocus --sync "$id" || fail "cannot focus the window"
  xdotool key Escape
  sleep 1
}
