# Runs a test script inside a virtual X display. Now and then xvfb-run reports a
# server ready that no client can reach; the run inside says so with status 75
# before anything starts, and a new server is tried.

VK_DISPLAY_REFUSED=75

# Runs "$@" under xvfb-run with the screen $2 ("1280x1024x24"), at most $1 seconds a try; exits
# with the status of the last try.
run_in_virtual_display() {
  local limit=$1 screen=$2 status
  shift 2
  for _ in 1 2 3; do
    timeout -k 10 "$limit" xvfb-run -a -s "-screen 0 $screen" "$@"
    status=$?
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
