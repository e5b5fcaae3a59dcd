#!/bin/bash
# The game rules, options, sounds and shaders windows in the real game on a virtual display:
#   game_rules  Ctrl+G, matchframes 300 (screenshot game_rules_form.bmp), OK (the new fight:
#               game_rules_300.bmp); after quitting "default.cfg" remembers matchframes 300.
#   rules_after_replay  a replay watched (Setup > Replays, a double click on its row), then "Free
#               Play" and "/set matchframes 300" in the chat: the replay's rules are gone with it, so
#               the console answers with the new value (screenshot rules_after_replay.bmp).
#   sounds      Ctrl+Y, "hit" unticked, OK; after quitting "default.cfg" stores hit 0.
#   chat_key    Setup, Options, F5 in "Chat Toggle" (screenshot options_chat_key_f5.bmp), OK; after
#               quitting "default.cfg" stores F5's SDL code as the chat key.
#   width       Setup, Options, Advanced, "Window Width " 800, OK: the window becomes 800 wide.
#   shaders     Ctrl+H; "z" jumps to zz.inc, which "Auto load" loads at once (its file is missing,
#               so the loader's complaint in stderr.txt shows the load).
# Window places are computed as the windows lay themselves out: a window's content starts 2
# pixels (padding) right of and 30 pixels (title bar) below its corner.
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_OPTIONS_TEST_INNER 900 "$@"

# start_game's Escape leaves the login window; on a loaded machine that takes a moment.
start() {
  start_game
  sleep 2
}

pad=2
title=30
# Replaces the text of the field under the pointer.
retype() {
  xdotool click 1
  sleep 0.3
  key End
  for _ in $(seq 12); do xdotool key BackSpace; done
  sleep 0.3
  xdotool type --delay 100 "$1"
  sleep 0.7
}

save_artefact() {
  if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
    mkdir -p "$VK_ARTEFACT_DIR"
    import -window "$id" "$VK_ARTEFACT_DIR/$1" 2>/dev/null || echo "no artefact $1"
  fi
}

# Escape, then "Quit" on the main menu; the game must end with status 0 and write default.cfg. A
# loaded machine may take minutes to get there: its window's going is waited for, up to five.
quit_game() {
  key Escape
  kill -0 "$pid" 2>/dev/null || fail "the game ended on the way"
  click_item 6
  expect_exit 300
}

# cfg_has key value: the file holds the line key "value".
cfg_has() {
  grep -qx "$1 \"$2\"" "$work/run/default.cfg" || fail "default.cfg lacks $1 $2: $(grep -E "^$1 " "$work/run/default.cfg")"
}

# The options window: rows from y 5, 20 apart, widgets at x 220; it is centred and 336 wide: with
# the game's face the buttons' row starts at x 5 (Advanced) and ends at x 330 of its content (OK).
options_w=336
options_field() {
  local x=$((win_w / 2 - options_w / 2 + pad + 220 + 20))
  local y=$((10 + title + 5 + 20 * $1 + 6))
  xdotool mousemove --window "$id" "$x" "$y"
  sleep 0.3
}
# OK ends at x 330 of the content, at y 495.
options_ok() {
  click_at $((win_w / 2 - options_w / 2 + pad + 330 - 8)) $((10 + title + 495 + 8))
}
open_options() {
  key Escape
  click_item 4
  click_item 0
}

case "$case_name" in
  game_rules)
    new_run_folder
    printf 'rememberrules 1\n' > "$work/run/default.cfg"
    start
    ctrl_key g
    # The form at (5, 5): matchframes is row 1, its field at x 170; OK ends at x 298, y 520 (the
    # buttons' row starts past the "New game" box).
    xdotool mousemove --window "$id" $((5 + pad + 170 + 30)) $((5 + title + 20 + 6))
    retype 300
    save_artefact game_rules_form.bmp
    click_at $((5 + pad + 298 - 8)) $((5 + title + 520 + 8))
    sleep 2
    save_artefact game_rules_300.bmp
    quit_game
    cfg_has matchframes 300
    ;;
  rules_after_replay)
    new_run_folder
    log_chat_lines
    # A replay whose NEWGAME line carries matchframes 500 (and every other rule).
    cp "$(dirname "$0")/../data/replays/t.rpl" "$work/run/replay/t.rpl"
    start
    # A loaded machine shows each menu a while after its key or click: a click before it would
    # reach the menu under it.
    key Escape
    sleep 2
    click_item 4
    sleep 1
    click_item 3
    # The replay window's list starts 60 pixels below its container at y 10: its only row.
    xdotool mousemove --window "$id" 150 80
    sleep 0.5
    double_click 120
    sleep 3
    kill -0 "$pid" 2>/dev/null || fail "the game ended with the replay"
    key Escape
    sleep 2
    click_item 0
    sleep 2
    # Offline the console answers with the rule as it now stands.
    key Return
    xdotool type --delay 150 "/set matchframes 300"
    sleep 0.5
    key Return
    # The chat takes one typed character a pass, and a loaded machine draws a sanitized pass in a
    # second or more: the answer, whichever value it gives, may come half a minute after the Return.
    wait_until 1200 0.1 chat_has_line '[0-9]+'
    save_artefact rules_after_replay.bmp
    chat_has_line 300 ||
      fail "matchframes stayed the replay's: $(tail -n 5 "$work/run/chat.txt" 2>/dev/null)"
    quit_game
    ;;
  sounds)
    new_run_folder
    start
    ctrl_key y
    # Centred, 304 wide; "hit" is row 7, its box at x 250; OK ends at x 300, y 370.
    sx=$((win_w / 2 - 152 + pad))
    click_at $((sx + 250 + 5)) $((10 + title + 7 * 20 + 2 + 5))
    click_at $((sx + 300 - 8)) $((10 + title + 370 + 8))
    quit_game
    cfg_has hit 0
    cfg_has pain 1
    ;;
  chat_key)
    new_run_folder
    start
    open_options
    options_field 4
    xdotool click 1
    sleep 0.5
    key F5
    save_artefact options_chat_key_f5.bmp
    options_ok
    quit_game
    cfg_has chattoggle 1073741886
    ;;
  width)
    new_run_folder
    start
    open_options
    # Advanced stands left of Cancel and OK on the buttons' row.
    click_at $((win_w / 2 - options_w / 2 + pad + 60)) $((10 + title + 495 + 8))
    options_field 22
    retype 800
    save_artefact options_width_800.bmp
    old_id=$id
    options_ok
    # The re-created window is a new one, titled as the first from the start: its name is read as
    # soon as it shows, before the frame-rate title is renewed (every 100 passes).
    id=""
    # A loaded machine makes the window anew long after OK: up to two minutes.
    for _ in $(seq 2400); do
      kill -0 "$pid" 2>/dev/null || fail "the game ended at the re-creation"
      id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$old_id" | tail -n 1)
      [ -n "$id" ] && break
      sleep 0.05
    done
    [ -n "$id" ] || fail "no window after the re-creation"
    # The title follows the window's mapping by milliseconds (longer on a loaded machine, so up
    # to 2 s); without it the window would stay nameless until the frame-rate title is renewed
    # after 100 passes, far later under the sanitizers.
    name=""
    for _ in $(seq 20); do
      name=$(xdotool getwindowname "$id" 2>/dev/null)
      [ -n "$name" ] && break
      sleep 0.1
    done
    [[ "$name" == VORLANIK* ]] || fail "the re-created window is titled '$name'"
    [ "$(xdotool search --onlyvisible --name '^VORLANIK' 2>/dev/null | tail -n 1)" = "$id" ] ||
      fail "the re-created window is not found by its title"
    sleep 4
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -eq 800 ] || fail "the window is $WIDTH wide"
    win_w=$WIDTH
    win_h=$HEIGHT
    quit_game
    cfg_has width 800
    ;;
  shaders)
    new_run_folder
    mkdir -p "$work/run/data/shader"
    printf 'fog_distance 30\n' > "$work/run/data/shader/calm.inc"
    ln -s nowhere "$work/run/data/shader/zz.inc"
    start
    ctrl_key h
    key z
    # A loaded machine loads the selection long after the key: the loader's complaint is waited
    # for, up to two minutes.
    wait_until 1200 0.1 grep -q "Unable to open data/shader/zz.inc" "$work/run/stderr.txt" ||
      fail "no load on selection"
    save_artefact shaders_auto_load.bmp
    # The first Escape leaves the shaders for play.
    key Escape
    quit_game
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
