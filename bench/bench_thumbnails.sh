#!/usr/bin/env bash
# Thumbnails and resizing by `quenlix` beside libvips' `vipsthumbnail` and
# `vips resize`, side by side in one run, on photos the script makes itself:
#
#   1. COUNT photos of WxH (half baseline, half progressive JPEG, 4:2:0) to
#      256-pixel thumbnails: `quenlix thumbnail --size 256` (one worker per
#      core), `vipsthumbnail --size 256` over the same files (its default
#      threading), and two vipsthumbnail processes sharing the files
#      (`xargs -P 2`). Wall time, and the peak resident memory of the largest
#      process (/usr/bin/time -v reports the largest of a command's processes).
#   2. The same from PNG, WebP and HEIC copies of the first photos.
#   3. One WxH photo resized to a third of its width (6000 x 4000 to
#      1920 x 1280): `quenlix resize --size` beside `vips resize` (its default
#      kernel).
#
# Each figure is the fastest of REPEAT runs. Run it on an otherwise idle
# machine; the pictures are made once and kept in the work folder.
#
# Usage: bench/bench_thumbnails.sh [--quenlix PATH] [--count N] [--photo WxH]
#                                  [--other N] [--repeat N] [--work DIR]
#   --quenlix  the tool (default build-release/src/tools/quenlix)
#   --count    JPEG photos (default 40)       --photo  their size (default 6000x4000)
#   --other    PNG, WebP and HEIC photos each (default 10)
#   --repeat   runs per figure (default 3)    --work   folder (default /tmp/quenlix-bench-thumbnails)
#
# Needs ImageMagick (`convert`, to make the photos), /usr/bin/time and libvips'
# tools: `apt-get install libvips-tools` (Debian 12: libvips 8.14), which the
# script runs itself when it is root and they are missing.
set -euo pipefail

quenlix=build-release/src/tools/quenlix
count=40
photo=6000x4000
other=10
repeat=3
work=/tmp/quenlix-bench-thumbnails
while [ $# -gt 0 ]; do
    case $1 in
        --quenlix) quenlix=$2; shift 2 ;;
        --count) count=$2; shift 2 ;;
        --photo) photo=$2; shift 2 ;;
        --other) other=$2; shift 2 ;;
        --repeat) repeat=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
quenlix=$(realpath "$quenlix")
[ -x "$quenlix" ] || { echo "no quenlix tool at $quenlix (build the quenlix_tool target)" >&2; exit 2; }
if ! command -v vipsthumbnail >/dev/null || ! command -v vips >/dev/null; then
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y -q libvips-tools >/dev/null
    else
        echo "vipsthumbnail and vips are missing: apt-get install libvips-tools" >&2
        exit 2
    fi
fi
command -v convert >/dev/null || { echo "ImageMagick's convert is missing" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 2; }

width=${photo%x*}
height=${photo#*x}
photos=$work/photos-$photo
mkdir -p "$photos"

# The photos: a plasma scene enlarged with grain, so that it compresses like a
# photograph, in a different hue for each file.
make_photos() {
    local base=$photos/base.ppm
    [ -f "$base" ] || convert -seed 7 -size $((width / 4))x$((height / 4)) plasma:fractal \
        -resize "${width}x${height}!" -attenuate 0.4 +noise Gaussian "$base"
    local i
    for ((i = 0; i < count; i++)); do
        local name kind
        name=$(printf 'photo%02d' "$i")
        [ -f "$photos/$name.jpg" ] && continue
        kind=()
        [ $((i % 2)) = 1 ] && kind=(-interlace JPEG)
        convert "$base" -modulate 100,100,$((100 + i * 5 % 100)) -sampling-factor 2x2 -quality 90 "${kind[@]}" \
            "$photos/$name.jpg"
    done
    for ((i = 0; i < other; i++)); do
        local name
        name=$(printf 'photo%02d' "$i")
        for ext in png webp heic; do
            mkdir -p "$photos/$ext"
            [ -f "$photos/$ext/$name.$ext" ] || "$quenlix" convert "$photos/$name.jpg" "$photos/$ext/$name.$ext"
        done
    done
}

# measure NAME COMMAND...: runs the command REPEAT times; prints the fastest
# wall time in seconds and the largest peak resident memory in MB.
measure() {
    local best="" mem=0 i log
    log=$(mktemp)
    for ((i = 0; i < repeat; i++)); do
        rm -rf "$work/out" && mkdir -p "$work/out"
        /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$work/stderr" || {
            echo "failed: $*" >&2
            cat "$work/stderr" >&2
            exit 1
        }
        local wall kb
        wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {
                   n = split($2, p, ":"); s = 0; for (k = 1; k <= n; k++) s = s * 60 + p[k]; print s }' "$log")
        kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$log")
        if [ -z "$best" ] || awk "BEGIN { exit !($wall < $best) }"; then best=$wall; fi
        [ "$kb" -gt "$mem" ] && mem=$kb
    done
    rm -f "$log"
    echo "$best $((mem / 1024))"
}

# Two vipsthumbnail processes sharing the files, each one measured on its own:
# prints the wall time of the pair and the larger peak memory.
vips_pair() {
    local size=$1 memlog start end
    shift
    memlog=$(mktemp)
    start=$(date +%s.%N)
    printf '%s\n' "$@" | xargs -d '\n' -P 2 -n $(((${#} + 1) / 2)) \
        /usr/bin/time -a -o "$memlog" -f '%M' vipsthumbnail --size "$size" -o "$work/out/%s.jpg"
    end=$(date +%s.%N)
    echo "$(awk "BEGIN { print $end - $start }") $(sort -n "$memlog" | tail -1)" >"$work/pair"
    rm -f "$memlog"
}

# pair_measure FILES...: the fastest of REPEAT pair runs, and the larger memory.
pair_measure() {
    local best="" mem=0 i wall kb
    for ((i = 0; i < repeat; i++)); do
        rm -rf "$work/out" && mkdir -p "$work/out"
        vips_pair 256 "$@"
        read -r wall kb <"$work/pair"
        if [ -z "$best" ] || awk "BEGIN { exit !($wall < $best) }"; then best=$wall; fi
        [ "$kb" -gt "$mem" ] && mem=$kb
    done
    echo "$best $((mem / 1024))"
}

ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }

row() {  # row CASE OURS VIPS TARGET: one table row from two "seconds megabytes" pairs
    local ours_s ours_m vips_s vips_m
    read -r ours_s ours_m <<<"$2"
    read -r vips_s vips_m <<<"$3"
    printf '| %s | %.2f s | %s MB | %.2f s | %s MB | %s | %s |\n' "$1" "$ours_s" "$ours_m" "$vips_s" "$vips_m" \
        "$(ratio "$ours_s" "$vips_s")" "$4"
}

make_photos
mapfile -t jpegs < <(ls "$photos"/photo*.jpg | head -n "$count")

echo "quenlix $("$quenlix" --version | cut -d' ' -f2), $(vips --version), $(nproc) cores,"
echo "$count photos of $photo (half progressive), $other each of PNG, WebP and HEIC, fastest of $repeat runs"
echo
echo '| case | quenlix | peak | vips | peak | ratio | target |'
echo '|---|---:|---:|---:|---:|---:|---:|'
ours=$(measure "$quenlix" thumbnail --quiet --size 256 --format jpg --out-dir "$work/out" "${jpegs[@]}")
vips1=$(measure vipsthumbnail --size 256 -o "$work/out/%s.jpg" "${jpegs[@]}")
row "JPEG to 256, vipsthumbnail" "$ours" "$vips1" "0.6"
row "JPEG to 256, 2 x vipsthumbnail (xargs -P 2)" "$ours" "$(pair_measure "${jpegs[@]}")" "1.0"
for ext in png webp heic; do
    mapfile -t files < <(ls "$photos/$ext"/*."$ext")
    ours=$(measure "$quenlix" thumbnail --quiet --size 256 --format jpg --out-dir "$work/out" "${files[@]}")
    theirs=$(measure vipsthumbnail --size 256 -o "$work/out/%s.jpg" "${files[@]}")
    row "${ext^^} to 256, vipsthumbnail" "$ours" "$theirs" "1.0"
done
# A third of the width: 6000 x 4000 to 1920 x 1280.
rw=$((width * 8 / 25))
rh=$((height * 8 / 25))
scale=$(awk "BEGIN { print $rw / $width }")
ours=$(measure "$quenlix" resize --size "${rw}x$rh" "${jpegs[0]}" "$work/out/resized.jpg")
theirs=$(measure vips resize "${jpegs[0]}" "$work/out/resized.jpg" "$scale")
row "one $photo to ${rw}x$rh, vips resize" "$ours" "$theirs" "1.0"
