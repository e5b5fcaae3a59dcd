#!/bin/bash
# The online windows in the real game on a virtual display, with no login file at start:
#   login     "Multi Player" shows the login window (screenshot artefact login.bmp); "login" with an
#             empty name shows "username is empty"; "Show" reveals the password; the register window
#             refuses "a@.b" and its "cancel" returns to the login window.
#   buddies   with a remembered login (an old file with the password in the clear, mode 0644), Ctrl+B,
#             "bob" added, Close: data/buddies.txt holds "bob -1 -1" and the login file has mode 0600.
#   offline   without a network, as the README tells: "login" with a name and a password answers
#             "error : " and the reason under "Remember me" and leaves the window open, with an
#             "Unable to log in. Curl error:" line in stderr.txt (screenshot login_failed.bmp);
#             "/download alice" says "Downloading customs for alice" and each of its two downloads
#             fails with a "curl error N" line.
# Each case ends with "Quit" from the main menu: a wrong screen on the way leaves the game running.
set -uo pipefail

case_name=$1
game=$2
work=$3

source "$(dirname "$0")/../support/game_run.sh"
enter_virtual_display VK_ONLINE_TEST_INNER 900 "$@"

# The signature of a region (w h x y in window pixels) of a screenshot.
region() {
  convert "$work/$1.bmp" -crop "$2x$3+$4+$5" +repage -format '%#' info:
}

quit_from_menu() {
  key Escape
  kill -0 "$pid" 2>/dev/null || fail "the game ended on the way"
  [ -n "${VK_ONLINE_DEBUG:-}" ] && game_shot before_quit
  click_item 6
  expect_exit 30
}

save_artefact() {
  if [ -n "${VK_ARTEFACT_DIR:-}" ]; then
    mkdir -p "$VK_ARTEFACT_DIR"
    cp "$work/$1.bmp" "$VK_ARTEFACT_DIR/$2.bmp"
  fi
}

case "$case_name" in
  login)
    new_run_folder
    start_game
    [ -e "$work/run/vk_login.dat" ] && fail "a login file at start"
    key Escape
    click_item 1
    fx=$((win_w / 2 - 175))
    fy=$((win_h / 2 - 225))
    game_shot login
    save_artefact login login
    # The status label under "Remember me" is empty, then tells why nothing was sent.
    click_at $((fx + 240)) $((fy + 380))
    game_shot empty_name
    [ "$(region login 250 14 $((fx + 40)) $((fy + 356)))" != "$(region empty_name 250 14 $((fx + 40)) $((fy + 356)))" ] ||
      fail "no message for an empty name"
    save_artefact empty_name login_empty_name
    # A typed password is masked, and "Show" draws it differently (in plain text).
    click_at $((fx + 100)) $((fy + 287))
    xdotool type --delay 100 "wxyz"
    sleep 1
    game_shot masked
    click_at $((fx + 262)) $((fy + 288))
    game_shot shown
    [ "$(region masked 200 16 $((fx + 42)) $((fy + 281)))" != "$(region shown 200 16 $((fx + 42)) $((fy + 281)))" ] ||
      fail "Show did not change the password field"
    save_artefact shown login_password_shown
    # The register window: a bad e-mail is refused, cancel returns to the login window.
    click_at $((fx + 275)) $((fy + 226))
    game_shot register
    click_at $((fx + 260)) $((fy + 317))
    xdotool key --delay 150 a at period b
    sleep 1
    click_at $((fx + 240)) $((fy + 380))
    game_shot bad_email
    [ "$(region register 280 24 $((fx + 40)) $((fy + 342)))" != "$(region bad_email 280 24 $((fx + 40)) $((fy + 342)))" ] ||
      fail "no message for a bad e-mail address"
    save_artefact bad_email register_bad_email
    click_at $((fx + 100)) $((fy + 380))
    game_shot back_to_login
    [ "$(region login 200 30 $((fx + 75)) $((fy + 155)))" = "$(region back_to_login 200 30 $((fx + 75)) $((fy + 155)))" ] ||
      fail "cancel did not return to the login window"
    [ -e "$work/run/vk_login.dat" ] && [ -s "$work/run/vk_login.dat" ] && fail "a login was stored"
    # The login window's cancel returns to play; then the menu's Quit.
    click_at $((fx + 100)) $((fy + 380))
    quit_from_menu
    ;;
  buddies)
    new_run_folder
    # An old login file: user and clear password, UTF-16LE, readable by all.
    printf 'user tester\r\npass pw\r\n' | iconv -f UTF-8 -t UTF-16LE > "$work/run/vk_login.dat"
    chmod 0644 "$work/run/vk_login.dat"
    start_game
    # Ctrl held down on its own first: the game reads the modifier from the key's release.
    xdotool keydown ctrl
    sleep 0.3
    xdotool key b
    sleep 0.3
    xdotool keyup ctrl
    sleep 1.5
    game_shot buddies_open
    # The name field just above the buttons, the buttons under the 400-pixel list.
    bx=$((100 + 2))
    by=$((50 + 16))
    click_at $((bx + 200)) $((by + 400 + 13))
    xdotool key --delay 200 b o b
    sleep 2
    game_shot buddies_typed
    click_at $((bx + 20)) $((by + 400 + 30))
    game_shot buddies_added
    save_artefact buddies_added buddy_list
    click_at $((bx + 470)) $((by + 400 + 30))
    [ -f "$work/run/data/buddies.txt" ] || fail "no data/buddies.txt"
    grep -q '^bob -1 -1' "$work/run/data/buddies.txt" || fail "data/buddies.txt: $(cat "$work/run/data/buddies.txt")"
    mode=$(stat -c %a "$work/run/vk_login.dat")
    [ "$mode" = "600" ] || fail "the login file has mode $mode"
    iconv -f UTF-16LE -t UTF-8 "$work/run/vk_login.dat" | grep -q '^pass' && fail "the clear password stayed"
    quit_from_menu
    ;;
  offline)
    new_run_folder
    start_game
    key Escape
    click_item 1
    fx=$((win_w / 2 - 175))
    fy=$((win_h / 2 - 225))
    game_shot login
    click_at $((fx + 100)) $((fy + 197))
    xdotool type --delay 100 alice
    click_at $((fx + 100)) $((fy + 287))
    xdotool type --delay 100 secret
    game_shot typed
    click_at $((fx + 240)) $((fy + 380))
    for _ in $(seq 60); do
      grep -q '^Unable to log in\. Curl error: [0-9]' "$work/run/stderr.txt" && break
      sleep 0.5
    done
    grep -q '^Unable to log in\. Curl error: [0-9]' "$work/run/stderr.txt" || fail "no line for the failed login"
    game_shot login_failed
    save_artefact login_failed login_failed
    # The status line under "Remember me" tells; the name field stays as it was typed. (The frame
    # around the fields lets the scene show through, and the scene under the menus moves on: only
    # the fields' own opaque insides tell that the window stayed.)
    [ "$(region login 250 14 $((fx + 40)) $((fy + 356)))" != "$(region login_failed 250 14 $((fx + 40)) $((fy + 356)))" ] ||
      fail "no answer on screen to the failed login"
    [ "$(region typed 270 14 $((fx + 45)) $((fy + 194)))" = "$(region login_failed 270 14 $((fx + 45)) $((fy + 194)))" ] ||
      fail "the login window closed after the failed login"
    # "cancel" leaves for the fight.
    click_at $((fx + 140)) $((fy + 380))
    key Return
    xdotool type --delay 100 "/download alice"
    key Return
    for _ in $(seq 60); do
      [ "$(grep -c '^curl error [0-9]' "$work/run/stderr.txt")" -ge 2 ] && break
      sleep 0.5
    done
    n=$(grep -c '^curl error [0-9]' "$work/run/stderr.txt")
    [ "$n" -eq 2 ] || fail "$n curl error lines for the two downloads of /download alice"
    quit_from_menu
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
