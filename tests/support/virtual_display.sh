# Runs a test script inside a virtual X display of its own, so that run tests can run side by
# side: each has its own server, its own screen and its own window focus. Xvfb picks the display
# number itself (-displayfd) and holds its lock before it reports the number, so two tests that
# start at the same moment never race for one number as they could with xvfb-run -a. Should a
# server still refuse its clients, the run inside says so with status 75 before anything starts,
# and a new server is tried.

VK_DISPLAY_REFUSED=75

# Starts Xvfb with the screen $1 and sets DISPLAY and vk_xvfb_pid; status 1 when no server came up
# within 30 seconds.
start_virtual_display() {
  local screen=$1 dir number=""
  dir=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$dir/display" 2>"$dir/xvfb.log" &
  vk_xvfb_pid=$!
  # The server goes with the script, also when the script is stopped.
  trap stop_virtual_display EXIT
  trap 'exit 143' TERM INT
  for _ in $(seq 300); do
    number=$(cat "$dir/display" 2>/dev/null)
    [ -n "$number" ] && break
    kill -0 "$vk_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    kill "$vk_xvfb_pid" 2>/dev/null
    rm -rf "$dir"
    return 1
  fi
  rm -rf "$dir"
  export DISPLAY=":$number"
  # The display of a surrounding xvfb-run has its own cookie file; this one needs none.
  unset XAUTHORITY
}

stop_virtual_display() {
  [ -n "${vk_xvfb_pid:-}" ] || return 0
  kill "$vk_xvfb_pid" 2>/dev/null
  wait "$vk_xvfb_pid" 2>/dev/null
  vk_xvfb_pid=""
}

# Runs "$@" on a new virtual display with the screen $2 ("1280x1024x24"), at most $1 seconds a try;
# exits with the status of the last try.
run_in_virtual_display() {
  local limit=$1 screen=$2 status
  shift 2
  for _ in 1 2 3; do
    if start_virtual_display "$screen"; then
      timeout -k 10 "$limit" "$@"
      status=$?
      stop_virtual_display
    else
      status=$VK_DISPLAY_REFUSED
    fi
    [ "$status" -eq "$VK_DISPLAY_REFUSED" ] || exit "$status"
    echo "the virtual display refused its clients; trying a new one" >&2
  done
  exit 1
}

# Inside the display: waits up to 10 s for it to answer, else exits with status 75.
require_display() {
  for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  exit "$VK_DISPLAY_REFUSED"
}
