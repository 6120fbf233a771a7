#!/usr/bin/env bash
# Smoke test of the widget example in a real window: starts it on a private
# Xvfb display with a photo named on the command line, waits for the first
# paint, saves a screenshot of its window and checks that it shows a picture
# (thousands of colours, not a blank or a lone toolbar), zooms in by the + key
# and back by 0, then quits it by File, Exit, which must end the program with
# exit code 0. Then a phone photo (EXIF orientation 6) saved by the widget with
# --save: upright, and its EXIF kept with the orientation 1.
#   widget_smoke_test.sh <widget example> <screenshot.png>
set -uo pipefail
usage="usage: widget_smoke_test.sh <widget example> <screenshot.png>"
example=${1:?$usage}
screenshot=${2:?$usage}

SMOKE_NAME=widget-smoke
SMOKE_TOOLS="Xvfb xdotool import convert identify"
# shellcheck source=../support/xvfb_session.sh
source "$(dirname "$0")/../support/xvfb_session.sh"

# A photo-like JPEG: ImageMagick's plasma, seeded so every run sees the same picture.
convert -seed 7 -size 1200x800 plasma:fractal -quality 90 "$work/photo.jpg" ||
  fail "ImageMagick could not make the photo"

step "start the widget example on $DISPLAY with a photo"
QT_QPA_PLATFORM=xcb "$example" "$work/photo.jpg" >"$work/example.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1)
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

# Without a window manager the window takes the keys once clicked and focused.
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
xdotool windowfocus "$window" 2>/dev/null
sleep 0.3

step "the + key zooms in, 0 fits the photo again (the status line back to its fitted zoom too)"
fitted=$(shot)
xdotool key plus
zoomed=""
for _ in $(seq 25); do
  sleep 0.2
  [[ "$(shot)" != "$fitted" ]] && { zoomed=1; break; }
done
[[ -n "$zoomed" ]] || fail "the + key changed nothing"
xdotool key 0
refitted=""
for _ in $(seq 25); do
  sleep 0.2
  [[ "$(shot)" == "$fitted" ]] && { refitted=1; break; }
done
[[ -n "$refitted" ]] || fail "the 0 key did not show the fitted photo again"

step "File, Exit quits"
xdotool key alt+f
sleep 0.5
xdotool key x
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the example is still running after File, Exit"
wait "$app_pid"
status=$?
app_pid=""
[[ $status -eq 0 ]] || fail "exit code $status: $(cat "$work/example.log")"

step "a phone photo stored on its side is saved upright with its EXIF"
# APP1 with an EXIF block of one entry, orientation 6, right after the start marker.
app1='\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
{ head -c 2 "$work/photo.jpg"; printf "$app1"; tail -c +3 "$work/photo.jpg"; } >"$work/phone.jpg"
QT_QPA_PLATFORM=xcb timeout 60 "$example" "$work/phone.jpg" --save "$work/saved.jpg" >"$work/save.log" 2>&1 ||
  fail "saving failed: $(cat "$work/save.log")"
size=$(identify -format '%w x %h' "$work/saved.jpg")
[[ "$size" == "800 x 1200" ]] || fail "the saved photo is $size, not upright (800 x 1200)"
orientation=$(identify -format '%[EXIF:Orientation]' "$work/saved.jpg" 2>/dev/null)
[[ "$orientation" == "1" ]] || fail "the saved photo's EXIF orientation is '$orientation', not 1"
echo "PASS: the widget example showed the photo in a real window, zoomed in and back by keys, ended with exit code 0, and saved a phone photo upright with its EXIF"
