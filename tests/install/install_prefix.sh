#!/usr/bin/env bash
# Installs the built tree into PREFIX, afresh, for the tests of the installed
# package (install_test.sh, guide_code_test.sh).
#
# usage: install_prefix.sh BUILD_DIR PREFIX
set -euo pipefail
rm -rf "$2"
timeout --kill-after=5 240 cmake --install "$1" --prefix "$2" >/dev/null
