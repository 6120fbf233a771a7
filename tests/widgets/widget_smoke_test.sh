#!/usr/bin/env bash
# Smoke test of the widget example in a real window: starts it on a private
# Xvfb display with a photo named on the command line, waits for the first
# paint, saves a screenshot of its window and checks that it shows a picture
# (thousands of colours, not a blank or a lone toolbar), then quits it by
# File, Exit, which must end the program with exit code 0.
#   widget_smoke_test.sh <widget example> <screenshot.png>
set -uo pipefail
usage="usage: widget_smoke_test.sh <widget example> <screenshot.png>"
example=${1:?$usage}
screenshot=${2:?$usage}

for tool in Xvfb xdotool import convert identify; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
example_pid=""
cleanup() {
  [[ -n "$example_pid" ]] && kill "$example_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [[ -n "${DISPLAY:-}" ]] && import -window root "$work/failure.png" 2>/dev/null &&
    cp "$work/failure.png" "${TMPDIR:-/tmp}/quenlix-widget-smoke-failure.png" &&
    echo "screen at the failure: ${TMPDIR:-/tmp}/quenlix-widget-smoke-failure.png"
  exit 1
}
step() { echo "-- $*"; }

# Xvfb picks a free display itself and writes its number to fd 5.
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY

# A photo-like JPEG: ImageMagick's plasma, seeded so every run sees the same picture.
convert -seed 7 -size 1200x800 plasma:fractal -quality 90 "$work/photo.jpg" ||
  fail "ImageMagick could not make the photo"

step "start the widget example on $DISPLAY with a photo"
QT_QPA_PLATFORM=xcb "$example" "$work/photo.jpg" >"$work/example.log" 2>&1 &
example_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$example_pid" | head -n 1)
[[ -n "$window" ]] || fail "the window did not appear: $(cat "$work/example.log")"
shot() { import -window "$window" -depth 8 "rgb:$work/shot.rgb" 2>/dev/null && md5sum <"$work/shot.rgb"; }

step "wait for the first paint: two screenshots alike"
current=$(shot)
painted=""
for _ in $(seq 25); do
  sleep 0.2
  next=$(shot)
  [[ -n "$next" && "$next" == "$current" ]] && { painted=1; break; }
  current=$next
done
[[ -n "$painted" ]] || fail "the window kept changing for 5 s"

step "save the screenshot and check that it shows the photo"
import -window "$window" "$screenshot" || fail "no screenshot"
colours=$(identify -format %k "$screenshot")
echo "screenshot: $screenshot, $colours colours"
[[ "$colours" -ge 1000 ]] || fail "the screenshot has $colours colours: no photo shown"

step "File, Exit quits"
# Without a window manager the window takes the keys once clicked and focused.
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
xdotool windowfocus "$window" 2>/dev/null
sleep 0.3
xdotool key alt+f
sleep 0.5
xdotool key x
for _ in $(seq 100); do
  kill -0 "$example_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$example_pid" 2>/dev/null && fail "the example is still running after File, Exit"
wait "$example_pid"
status=$?
example_pid=""
[[ $status -eq 0 ]] || fail "exit code $status: $(cat "$work/example.log")"
echo "PASS: the widget example showed the photo in a real window and ended with exit code 0"
