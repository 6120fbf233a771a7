#!/usr/bin/env bash
# Smoke test of the real demo: starts it on a private Xvfb display with a
# picture named on the command line and drives it as a person would, with keys
# and clicks (xdotool), checking the screen after each step: each slider moved
# by keys, an Effects command, a picture loaded by typing its name into the
# open dialog, a turn, File, Save picture as (and a refused replacement), an
# animated GIF that plays until a slider stops it, and the Close button, which must end the program with exit code 0.
#   smoke_test.sh <quenlix-demo> <resources dir> <quenlix tool>
set -uo pipefail
usage="usage: smoke_test.sh <quenlix-demo> <resources dir> <quenlix tool>"
demo=${1:?$usage}
resources=${2:?$usage}
quenlix=${3:?$usage}
title="TQuenlix component DEMO"

SMOKE_NAME=smoke
SMOKE_TOOLS="Xvfb xdotool import"
# shellcheck source=../support/xvfb_session.sh
source "$(dirname "$0")/../support/xvfb_session.sh"

# The picture named on the command line: the start-up picture inverted, so that
# Effects, Invert on the start-up picture shows it again.
"$quenlix" effect invert "$resources/startup.bmp" "$work/inverted.bmp" || fail "the tool could not make the picture"

step "start the demo on $DISPLAY with a picture"
QT_QPA_PLATFORM=xcb "$demo" "$work/inverted.bmp" >"$work/demo.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name "^$title\$" | head -n 1)
[[ -n "$window" ]] || fail "the window did not appear: $(cat "$work/demo.log")"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
menu=$((HEIGHT - 340))  # the menu bar above the 488 x 340 client area
[[ $WIDTH -eq 488 && $menu -gt 0 ]] || fail "window of ${WIDTH} x ${HEIGHT}, expected a client area of 488 x 340"

# Pixels of a rectangle of the client area (left top width height), as a checksum.
shot() { import -window root -crop "$3x$4+$((X + $1))+$((Y + menu + $2))" -depth 8 "rgb:$work/shot.rgb" && md5sum <"$work/shot.rgb"; }
window_shot() { shot 0 0 488 340; }
# Waits up to 5 s for the window to differ from $1.
expect_change() {
  local now
  for _ in $(seq 25); do
    now=$(window_shot)
    [[ "$now" != "$1" ]] && { current=$now; return 0; }
    sleep 0.2
  done
  fail "$2: the window did not change"
}
# The window must stay as it is for half a second.
expect_same() {
  sleep 0.5
  [[ "$(window_shot)" == "$1" ]] || fail "$2: the window changed"
}

# The first paint: wait until two shots agree.
current=$(window_shot)
for _ in $(seq 20); do
  sleep 0.2
  next=$(window_shot)
  [[ "$next" == "$current" ]] && break
  current=$next
done
arg_img=$(shot 4 4 220 165)
# Keys go to the window under the pointer (no window manager): rest it on the credit line.
xdotool mousemove --window "$window" 330 $((menu + 330))
# After a dialog, the main window takes the keys again with a click on the credit line.
refocus() {
  xdotool mousemove --window "$window" 330 $((menu + 330)) click 1
  xdotool windowfocus "$window" 2>/dev/null
  sleep 0.3
}

step "saturation (focused first): End, Right at the end (no change), Left"
xdotool key End
expect_change "$current" "End on the saturation slider"
xdotool key Right
expect_same "$current" "Right at the right end"
xdotool key Left
expect_change "$current" "Left on the saturation slider"

step "brightness: Tab, Left"
xdotool key Tab
sleep 0.2
xdotool key Left
expect_change "$current" "Left on the brightness slider"

step "contrast: Tab, Page Down"
xdotool key Tab
sleep 0.2
xdotool key Next
expect_change "$current" "Page Down on the contrast slider"
[[ "$(shot 4 4 220 165)" != "$arg_img" ]] || fail "the adjusted picture looks like the picture it started with"

step "Effects, Invert"
# The lower part of img, which the open menu does not cover.
lower_img=$(shot 4 120 220 49)
xdotool key alt+e
sleep 0.5
xdotool key i
for _ in $(seq 25); do
  [[ "$(shot 4 120 220 49)" != "$lower_img" ]] && break
  sleep 0.2
done
[[ "$(shot 4 120 220 49)" != "$lower_img" ]] || fail "Effects, Invert did not change the picture"

step "File, Load picture: type the start-up bitmap's path"
xdotool key alt+f
sleep 0.5
xdotool key l
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^Open\$" | head -n 1)
[[ -n "$dialog" ]] || fail "the open dialog did not appear"
sleep 0.3
xdotool type --delay 10 "$resources/startup.bmp"
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name "^Open\$" >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name "^Open\$" >/dev/null 2>&1 && fail "the open dialog did not close"
# The loaded picture shows without adjustment until the next slider change;
# inverted, it is the picture the demo started with.
sleep 0.5
refocus
loaded_img=$(shot 4 4 220 165)
[[ "$loaded_img" != "$arg_img" ]] || fail "the picture named at start was not shown (or the load changed nothing)"
xdotool key alt+e
sleep 0.5
xdotool key i
for _ in $(seq 25); do
  [[ "$(shot 4 4 220 165)" == "$arg_img" ]] && break
  sleep 0.2
done
[[ "$(shot 4 4 220 165)" == "$arg_img" ]] || fail "the loaded start-up picture, inverted, differs from the picture named at start"

step "Effects, Rotate right"
xdotool key alt+e
sleep 0.5
xdotool key r
for _ in $(seq 25); do
  [[ "$(shot 4 4 220 165)" != "$arg_img" ]] && break
  sleep 0.2
done
[[ "$(shot 4 4 220 165)" != "$arg_img" ]] || fail "Rotate right did not change the picture"

# Width and height in a BMP file's header.
bmp_size() { od -An -t d4 -j 18 -N 8 "$1" | tr -s ' ' | sed 's/^ //'; }
# Waits up to 5 s for a visible window titled $1 to appear (prints its id) or to go ($2 = gone).
wait_window() {
  for _ in $(seq 50); do
    if [[ "${2:-}" == gone ]]; then
      xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    else
      xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 | grep . && return 0
    fi
    sleep 0.1
  done
  return 1
}

step "File, Save picture as: type a new file's path"
saved="$work/saved.bmp"
xdotool key alt+f
sleep 0.5
xdotool key s
wait_window "Save picture as" >/dev/null || fail "the save dialog did not appear"
sleep 0.3
xdotool type --delay 10 "$saved"
xdotool key Return
wait_window "Save picture as" gone || fail "the save dialog did not close"
for _ in $(seq 50); do [[ -s "$saved" ]] && break; sleep 0.1; done
[[ -s "$saved" ]] || fail "no file was saved"
# The start-up picture (240 x 180) turned, at its full size, not the 220 x 165 copy.
[[ "$(bmp_size "$saved")" == "180 240" ]] || fail "saved picture of $(bmp_size "$saved"), expected 180 240"
saved_sum=$(md5sum <"$saved")
refocus

step "File, Save picture as the same file: refuse the replacement"
xdotool key alt+f
sleep 0.5
xdotool key s
wait_window "Save picture as" >/dev/null || fail "the save dialog did not appear again"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 10 "$saved"
xdotool key Return
wait_window "Warning" >/dev/null || fail "no question before replacing the file"
sleep 0.3
xdotool key Escape  # No
wait_window "Save picture as" >/dev/null || fail "the save dialog did not come back after No"
sleep 0.3
xdotool key Escape  # cancel
wait_window "Save picture as" gone || fail "the save dialog did not close on Escape"
[[ "$(md5sum <"$saved")" == "$saved_sum" ]] || fail "the refused replacement changed the file"
refocus

step "File, Load picture: an animated GIF plays until a slider stops it"
# Three one-colour frames of 300 ms each, looping for ever.
convert -size 60x40 xc:red xc:lime xc:blue -set delay 30 -loop 0 "$work/anim.gif" ||
  fail "ImageMagick could not make the animation"
xdotool key alt+f
sleep 0.5
xdotool key l
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^Open\$" | head -n 1)
[[ -n "$dialog" ]] || fail "the open dialog did not appear for the animation"
sleep 0.3
xdotool type --delay 10 "$work/anim.gif"
xdotool key Return
wait_window "Open" gone || fail "the open dialog did not close after the animation"
refocus
first=$(shot 4 4 220 165)
played=""
for _ in $(seq 25); do
  sleep 0.2
  [[ "$(shot 4 4 220 165)" != "$first" ]] && { played=1; break; }
done
[[ -n "$played" ]] || fail "the animated GIF did not play (two screenshots 5 s apart are the same)"
# The contrast slider still has the focus: one step stops the animation there.
xdotool key Left
sleep 0.5
stopped=$(shot 4 4 220 165)
sleep 1
[[ "$(shot 4 4 220 165)" == "$stopped" ]] || fail "the animation went on after a slider moved"

step "click Close"
xdotool mousemove --window "$window" $((400 + 37)) $((menu + 292 + 12)) click 1
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the demo is still running after Close"
wait "$app_pid"
status=$?
app_pid=""
[[ $status -eq 0 ]] || fail "exit code $status"
echo "PASS: the demo ran, followed every step and ended with exit code 0"
