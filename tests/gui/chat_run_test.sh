#!/bin/bash
# The chat strip and the command list in the real game on a virtual display:
#   chat   Enter opens the strip with its tab "game" (artefact chat_run_strip.png); offline, "hello"
#          and Enter print the not-connected line; Enter and Up bring "hello" back and Enter sends it
#          again; Ctrl+Q opens the command list, "lo" typed into its command field narrows it
#          (artefact chat_run_command_list.png); Escape returns to play, and the quit event (SIGTERM)
#          ends the game in order.
#   chat_keys  the keys that open the chat line are not typed into it: "t" then "/spec" and "/" then
#          "spec" both run the command (offline: "command is only available during multiplayer"),
#          and neither is sent as talk; Escape on the chat line with text in it leaves it for the
#          main menu (artefact chat_run_escape.png), whose "Quit" ends the game.
#   loadmod  "/loadmod ../../player exported mods/myarena.vkm" answers in the chat why it loads
#          nothing, "/loadmod missing.vkm" and "/loadmod dir.vkm" (a folder) that the mod cannot be
#          opened, and none starts a new
#          fight in the built-in world (no "Unable to load mod" once a later /echo has answered);
#          "/loadmod mine.vkm" of a mod in data/mod loads it (artefact chat_run_loadmod.png).
# A startup script copies every chat line into chat.txt; the input history is written at exit.
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_CHAT_TEST_INNER 900 "$@"

offline="You are not connected to a server. Use /help for help."

shot() {
  [ -n "${VK_ARTEFACT_DIR:-}" ] || return 0
  mkdir -p "$VK_ARTEFACT_DIR"
  import -window "$id" "$VK_ARTEFACT_DIR/$1.png" || fail "no screenshot $1"
}

offline_lines() {
  grep -cxF "$offline" "$work/run/chat.txt" 2>/dev/null
}

mp_only="command is only available during multiplayer"
mp_only_lines() {
  grep -cxF "$mp_only" "$work/run/chat.txt" 2>/dev/null
}

# Waits up to ten seconds for the multiplayer-only reply to have come $1 times.
wait_mp_only_lines() {
  for _ in $(seq 100); do
    [ "$(mp_only_lines)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to ten seconds for the reply to have come $1 times: a loaded machine is slow to answer.
wait_offline_lines() {
  for _ in $(seq 100); do
    [ "$(offline_lines)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

case "$case_name" in
  chat)
    new_run_folder
    log_chat_lines
    start_game
    key Return
    shot chat_run_strip
    xdotool type --delay 150 hello
    sleep 0.5
    key Return
    wait_offline_lines 1 || fail "Enter did not send hello: $(cat "$work/run/chat.txt" 2>/dev/null)"
    key Return
    key Up
    key Return
    wait_offline_lines 2 || fail "Up did not bring hello back"
    ctrl_key q
    # The command field lies under the list: the window stands at (100, 50).
    xdotool mousemove --window "$id" 150 480
    sleep 0.5
    xdotool click 1
    sleep 0.5
    xdotool type --delay 300 lo
    sleep 1.5
    shot chat_run_command_list
    key Escape
    kill -0 "$pid" 2>/dev/null || fail "the game ended on the way"
    # Closing the window (SDL's quit event, which SIGTERM raises) ends the game in order: the
    # input history is written on the way out.
    kill -TERM "$pid"
    expect_exit 30
    [ "$(grep -cx hello "$work/run/history.log")" = 2 ] || fail "history.log: $(cat "$work/run/history.log")"
    ;;
  chat_keys)
    new_run_folder
    log_chat_lines
    start_game
    key t
    xdotool type --delay 150 /spec
    sleep 0.5
    key Return
    wait_mp_only_lines 1 || fail "t then /spec did not run /spec: $(cat "$work/run/chat.txt" 2>/dev/null)"
    key slash
    xdotool type --delay 150 spec
    sleep 0.5
    key Return
    wait_mp_only_lines 2 || fail "/ then spec did not run /spec: $(cat "$work/run/chat.txt" 2>/dev/null)"
    [ "$(offline_lines)" = 0 ] || fail "a command went out as talk: $(cat "$work/run/chat.txt")"
    key Return
    xdotool type --delay 150 bye
    sleep 0.5
    key Escape
    sleep 1
    shot chat_run_escape
    kill -0 "$pid" 2>/dev/null || fail "the game ended on the way"
    # Quit is the main menu's last item: only a menu that Escape opened is there to click.
    click_item 6
    expect_exit 30 "Escape on the chat line did not leave it for the main menu"
    [ "$(offline_lines)" = 0 ] || fail "Escape sent the line: $(cat "$work/run/chat.txt")"
    ;;
  loadmod)
    new_run_folder
    log_chat_lines
    log_passes
    mkdir -p "$work/run/data/mod"
    printf 'gamerule\nmatchframes 777\n' > "$work/run/data/mod/mine.vkm"
    mkdir -p "$work/run/data/mod/dir.vkm"
    start_game
    # Each line is typed into a chat line the game has opened, and sent. A loaded machine takes the
    # key, and answers, long after: each is waited for, up to two minutes. The handling of Return
    # opens the line; no script can see the chat strip itself.
    send_line() {
      key Return
      wait_keys_taken || fail "the game did not take Return before \"$1\""
      xdotool type --delay 100 "$1"
      sleep 0.5
      key Return
    }
    # Waits for the chat line $1 (a fixed string, whole).
    answered() {
      wait_until 1200 0.1 grep -qxF "$1" "$work/run/chat.txt"
    }
    refused="Unable to open mod data/mod/../../player exported mods/myarena.vkm: a mod's name starts with no '.' and holds no '\\' or control character; with folders inside data/mod, only letters, digits, '-', '_', '.' and '/', no part starting with '.'"
    send_line "/loadmod ../../player exported mods/myarena.vkm"
    answered "$refused" ||
      fail "the refused name said nothing in the chat: $(cat "$work/run/chat.txt" 2>/dev/null)"
    send_line "/loadmod missing.vkm"
    answered "Unable to open mod data/mod/missing.vkm" ||
      fail "the missing mod said nothing in the chat: $(cat "$work/run/chat.txt" 2>/dev/null)"
    # A folder named like a mod is no mod: answered as a missing one.
    send_line "/loadmod dir.vkm"
    answered "Unable to open mod data/mod/dir.vkm" ||
      fail "the folder named like a mod said nothing in the chat: $(cat "$work/run/chat.txt" 2>/dev/null)"
    send_line "/echo after the missing mod"
    answered "after the missing mod" || fail "/echo did not answer"
    grep -q "Unable to load mod" "$work/run/chat.txt" && fail "a fight started without its mod: $(cat "$work/run/chat.txt")"
    # /set with a rule's name alone prints its value: mine.vkm's 777, not the built-in 500.
    send_line "/loadmod mine.vkm"
    send_line "/set matchframes"
    wait_until 1200 0.1 chat_has_line 777 ||
      fail "mine.vkm was not loaded: $(cat "$work/run/chat.txt" 2>/dev/null)"
    shot chat_run_loadmod
    key Escape
    kill -0 "$pid" 2>/dev/null || fail "the game ended on the way"
    click_item 6
    expect_exit 300
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
