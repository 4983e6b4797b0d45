#!/usr/bin/env bash
# The runner in a real X window (a private Xvfb): a script run whose screenshot must show the
# drawn frame, then a real-time run that a real mouse click and key press drive.
#   window_demo.sh RUNNER ASSETS WORK_DIR SCRIPT CHECKER
set -euo pipefail

RUNNER=$(realpath "$1") ASSETS=$(realpath "$2") WORK=$(realpath -m "$3") SCRIPT=$(realpath "$4") CHECK=$(realpath "$5")
FRAME_W=360 FRAME_H=640
# Every wait polls against its own deadline, so a slow machine only waits longer and a
# broken run fails with a message instead of hanging until CTest's time limit.
DEADLINE=60

rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK"

xvfb_pid="" runner_pid=""
# alive PID: the process runs (an exited child not yet waited for is a zombie, not alive).
alive() {
    local stat
    [[ -n $1 ]] && read -r stat 2>/dev/null </proc/"$1"/stat || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}
stop() {  # stop PID SECONDS: TERM, then KILL once SECONDS have passed
    local pid=$1 i
    [[ -n $pid ]] || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < $2 * 10; i++)); do
        alive "$pid" || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
cleanup() {
    local status=$?
    set +e  # cleaning up must run to the end whatever fails in it
    stop "$runner_pid" 10
    stop "$xvfb_pid" 10
    if ((status != 0)); then
        for f in runner-script.err runner-live.out runner-live.err xvfb.err; do
            [[ -s $f ]] && { echo "--- $f"; tail -n 60 "$f"; }
        done
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() { echo "window_demo: $*" >&2; exit 1; }
# Bounded commands stay in the test's process group, so CTest's time limit also ends them.
limit() { timeout --foreground -k 5 "$@"; }
check() { python3 "$CHECK" "$@"; }

# until_true WHAT COMMAND...: polls COMMAND every 0.1 s until it succeeds. Fails when the
# deadline passes, or at once when the X server or the live runner has died meanwhile.
until_true() {
    local what=$1 end=$((SECONDS + DEADLINE))
    shift
    until "$@" >/dev/null 2>&1; do
        alive "$xvfb_pid" || fail "Xvfb exited while waiting for $what"
        if [[ -n $runner_pid ]] && ! alive "$runner_pid"; then
            fail "the runner exited while waiting for $what"
        fi
        ((SECONDS < end)) || fail "no $what within ${DEADLINE}s"
        sleep 0.1
    done
}

# --- a private X server ------------------------------------------------------------------
# -displayfd lets the server pick a free display number itself (no race with other servers);
# a fresh cookie keeps other local clients out, and -nolisten tcp keeps it off the network.
# -noreset: by default the server resets when its last client leaves, and a runner that
# connects during that reset finds no display.
cookie=$(mcookie)
xauth -q -f server.auth add :0 . "$cookie" 2>/dev/null
: >display.txt
# The server and the live runner get SIGKILL should this script itself be killed (no trap
# runs then), and write to files only, so nothing is left holding CTest's output pipes.
orphan_proof=(setpriv --pdeathsig KILL)
"${orphan_proof[@]}" Xvfb -displayfd 3 -auth server.auth -nolisten tcp -noreset -screen 0 1024x768x24 \
    3>display.txt >xvfb.err 2>&1 &
xvfb_pid=$!
until_true "display number from Xvfb" test -s display.txt
DISPLAY=":$(tr -dc 0-9 <display.txt)"
export DISPLAY
export XAUTHORITY=$WORK/client.auth
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" 2>/dev/null
until_true "connection to Xvfb on $DISPLAY" limit 10 xdotool getdisplaygeometry

# --- runner environment --------------------------------------------------------------------
# No sound card is assumed: SDL's dummy audio driver stands in.
export SDL_AUDIODRIVER=dummy
# Only X: a failed X connection must fail the run, not open some other video driver.
export SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY
# A windowed run leaks about 1.2 KB in libdbus (SDL's bus connection) and in the Mesa
# software driver. The driver is unloaded before the leak check, so no suppression can
# name it; instead leaks end the run with status 23 and the checker accepts the report
# only when no leaked block has a frame of our code or of any other library.
export LSAN_OPTIONS=exitcode=23
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
runner_status_ok() {  # runner_status_ok STATUS LOG
    case $1 in
        0) return 0 ;;
        23) check leaks "$2" ;;
        *) return 1 ;;
    esac
}
common=(--entry demo --assets "$ASSETS" --frame "${FRAME_W}x${FRAME_H}" --seed 7)

# --- 1. a script in the window: the screenshot reads back what the window shows --------------
status=0
limit 60 "$RUNNER" "${common[@]}" --data "$WORK/data-script" --script "$SCRIPT" \
    >runner-script.out 2>runner-script.err || status=$?
if grep -q "running headless" runner-script.err; then fail "the script run fell back to headless"; fi
runner_status_ok "$status" runner-script.err || fail "the script run exited with $status"
[[ -s out/home.png && -s out/home.json ]] || fail "the script wrote no screenshot or dump"

# The demo's design size is 640x960 (show-all), so in a 360x640 frame one design unit is
# 0.5625 px and black bars of 50 px (the renderer's clear colour) stay above and below.
# Design (40, 40) is well inside the background picture (#3A6EA5).
# The Open button (tag 10) is clicked at its centre; its left part is plain button green.
open=$(check node-pixel out/home.json 10 "$FRAME_W" "$FRAME_H") || fail "no Open button in the dump"
green=$(check node-pixel out/home.json 10 "$FRAME_W" "$FRAME_H" 0.15 0.5) || fail "no Open button in the dump"
read -r open_x open_y <<<"$open"
read -r green_x green_y <<<"$green"
points=(180 10 "=000000"  180 630 "=000000"  22 567 "=3A6EA5"  "$green_x" "$green_y" "=4CAF50")
check pixels png out/home.png "${FRAME_W}x${FRAME_H}" "${points[@]}" \
    || fail "the windowed screenshot does not show the home screen"

# --- 2. real time: the window shows frames and takes a real click and a key ---------------
"${orphan_proof[@]}" "$RUNNER" "${common[@]}" --data "$WORK/data-live" --report-first-frame \
    >runner-live.out 2>runner-live.err </dev/null &
runner_pid=$!
find_window() { limit 10 xdotool search --onlyvisible --pid "$runner_pid" --name '^Morvane$' >window.txt; }
until_true "visible runner window" find_window
window=$(head -n 1 window.txt)
until_true "first drawn frame" grep -qx first-frame runner-live.out

# What the X server shows in the window must be what the screenshot showed (polled: the
# first frame's pixels may still be on their way to the server).
grab() { limit 10 xwd -silent -id "$window" -out "$1"; }
shows_home() { grab shown-1.xwd && check pixels xwd shown-1.xwd "${FRAME_W}x${FRAME_H}" "${points[@]}"; }
until_true "home screen in the window (see shown-1.xwd)" shows_home
# And it keeps drawing: the bouncing balls change the picture.
changed() { grab shown-2.xwd && ! cmp -s shown-1.xwd shown-2.xwd; }
until_true "change in the window's picture" changed

# A real button press and release through the X server on the Open button.
limit 10 xdotool mousemove --window "$window" --sync "$open_x" "$open_y" \
    || fail "xdotool could not move the pointer"
limit 10 xdotool click 1 || fail "xdotool could not click"
until_true "visit recorded after the click (demo.detailVisits 1)" \
    check setting data-live/settings.txt demo.detailVisits 1
check setting data-live/settings.txt demo.lastAction open || fail "demo.lastAction is not open"

# Escape is the back key: the detail screen records it and pops.
limit 10 xdotool key Escape || fail "xdotool could not press Escape"
until_true "back key recorded (demo.lastAction back)" \
    check setting data-live/settings.txt demo.lastAction back

# SIGTERM becomes SDL's quit event: the runner leaves its loop and shuts down normally.
kill -TERM "$runner_pid"
end=$((SECONDS + DEADLINE))
while alive "$runner_pid"; do
    ((SECONDS < end)) || fail "the runner did not exit within ${DEADLINE}s of SIGTERM"
    sleep 0.1
done
status=0
wait "$runner_pid" || status=$?
runner_pid=""
runner_status_ok "$status" runner-live.err || fail "the live run exited with $status"
check setting data-live/settings.txt demo.detailVisits 1 || fail "the visit count changed after the click"
echo "window_demo: passed (window $window on $DISPLAY)"
