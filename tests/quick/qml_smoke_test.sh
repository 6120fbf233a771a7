#!/usr/bin/env bash
# Smoke test of the QML example in a real window: on a private Xvfb display it
# shows a phone photo stored on its side (EXIF orientation 6), saves it with
# the item's save() and a snapshot of its window, and ends by itself. The
# saved photo must be upright with its EXIF kept (orientation 1), the window
# must show a picture (thousands of colours).
#   qml_smoke_test.sh <qml example> <qml import folder> <screenshot.png>
set -uo pipefail
usage="usage: qml_smoke_test.sh <qml example> <qml import folder> <screenshot.png>"
example=${1:?$usage}
imports=${2:?$usage}
screenshot=${3:?$usage}

SMOKE_NAME=qml-smoke
SMOKE_TOOLS="Xvfb import convert identify"
# shellcheck source=../support/xvfb_session.sh
source "$(dirname "$0")/../support/xvfb_session.sh"

convert -seed 7 -size 1200x800 plasma:fractal -quality 90 "$work/photo.jpg" ||
  fail "ImageMagick could not make the photo"
# APP1 with an EXIF block of one entry, orientation 6, right after the start marker.
app1='\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
{ head -c 2 "$work/photo.jpg"; printf "$app1"; tail -c +3 "$work/photo.jpg"; } >"$work/phone.jpg"

step "show the phone photo in the QML example on $DISPLAY, save it and the window"
QML_IMPORT_PATH=$imports QT_QPA_PLATFORM=xcb timeout 60 "$example" "$work/phone.jpg" \
  --save "$work/saved.jpg" --snapshot "$screenshot" >"$work/example.log" 2>&1 ||
  fail "the example failed: $(cat "$work/example.log")"

colours=$(identify -format %k "$screenshot")
[[ "$colours" -ge 1000 ]] || fail "the window has $colours colours: no photo shown"
size=$(identify -format '%w x %h' "$work/saved.jpg")
[[ "$size" == "800 x 1200" ]] || fail "the saved photo is $size, not upright (800 x 1200)"
orientation=$(identify -format '%[EXIF:Orientation]' "$work/saved.jpg" 2>/dev/null)
[[ "$orientation" == "1" ]] || fail "the saved photo's EXIF orientation is '$orientation', not 1"
echo "PASS: the QML example showed a phone photo in a real window and saved it upright with its EXIF"
