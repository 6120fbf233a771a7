# shellcheck shell=bash
# What the real-window smoke tests share, sourced after setting
#   SMOKE_NAME   names the screenshot left at a failure: quenlix-SMOKE_NAME-failure.png
#   SMOKE_TOOLS  the commands the test needs; it is skipped (exit 77) without one
# It gives the test a private folder $work (removed at exit), $app_pid (set it
# to the program's pid: the program is killed at exit), fail and step, and a
# private Xvfb display in DISPLAY.

for tool in $SMOKE_TOOLS; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  local saved="${TMPDIR:-/tmp}/quenlix-$SMOKE_NAME-failure.png"
  echo "FAIL: $*"
  [[ -n "${DISPLAY:-}" ]] && import -window root "$work/failure.png" 2>/dev/null &&
    cp "$work/failure.png" "$saved" && echo "screen at the failure: $saved"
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
