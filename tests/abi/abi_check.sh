#!/usr/bin/env bash
# Compares the built libquenlix.so.1 with its ABI record in the repository and
# fails on any change abidiff reports: removed or changed functions and
# variables, changed types (their sizes and layouts included), and added
# symbols too, so that every change of the ABI is deliberate and recorded.
#
# usage: abi_check.sh LIBRARY BASELINE
set -euo pipefail
library=$1
baseline=$2

command -v abidiff >/dev/null || { echo "abi_check: abidiff is missing (Debian's abigail-tools)" >&2; exit 1; }
[ -f "$baseline" ] || { echo "abi_check: no ABI record $baseline; run scripts/update-abi-baseline" >&2; exit 1; }

status=0
# abidiff's exit code is a bit set: 1 error, 2 usage, 4 ABI change, 8 incompatible change.
timeout --kill-after=5 600 abidiff --fail-no-debug-info "$baseline" "$library" || status=$?
if [ $status -ne 0 ]; then
  if [ $((status & 3)) -ne 0 ] || [ $status -ge 16 ]; then
    echo "abi_check: abidiff could not compare $library with $baseline (exit code $status)" >&2
  else
    [ $((status & 8)) -ne 0 ] && kind="an incompatible" || kind="a"
    cat >&2 <<MSG
abi_check: $kind change of the ABI of libquenlix.so.1 (above), against $baseline.
If the change is deliberate, run scripts/update-abi-baseline and add an entry to
CHANGELOG.md saying what changed and whether it is compatible (from the first
tagged release on, an incompatible change also moves the SONAME's major number).
Otherwise, put back what changed.
MSG
  fi
  exit 1
fi
echo "abi_check: the ABI matches $baseline"
