#!/usr/bin/env bash
# The code of the programmer's guide and the README against the installed
# package: every ```cpp block of docs/guide.md and README.md is built on its
# own as C++17 with -Wall -Wextra, through pkg-config's flags for the prefix,
# and every block that has `int main(` is run.
#
# The blocks' convention:
#   - each ```cpp block is a whole translation unit with its own includes
#     (<quenlix/...> and Qt's); a block without `int main(` is compiled only;
#   - a program is run as `prog PHOTO.jpg OUT_DIR`: argv[1] an existing JPEG
#     photo, argv[2] an existing writable folder; it must end by itself with
#     exit code 0 within 60 seconds (a Qt program quits its own event loop,
#     e.g. once its picture is shown), under QT_QPA_PLATFORM=offscreen and
#     with no LD_LIBRARY_PATH (the program finds the libraries by its RUNPATH);
#   - a block that is not C++ for this test (a shell line, CMake, QML) uses
#     another fence (```, ```cmake, ```qml).
#
# usage: guide_code_test.sh SOURCE_DIR PREFIX WITH_QT(ON|OFF)
# PREFIX is the package installed by the install_prefix test.
set -euo pipefail

source_dir=$1
prefix=$2
with_qt=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/quenlix-guide-XXXXXX")
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
bounded() { timeout --kill-after=5 "$@"; }  # every step has a bound: a hang fails the test
fail() { echo "guide_code_test: $*" >&2; exit 1; }

unset LD_LIBRARY_PATH QT_PLUGIN_PATH
export QT_QPA_PLATFORM=offscreen
libdir=$(cd "$prefix" && ls -d lib*/pkgconfig | head -1 | xargs dirname)
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
packages=(quenlix)
extra=()
if [ "$with_qt" = ON ]; then
  packages+=(quenlix-qt quenlix-widgets Qt6Quick)
  extra=(-fPIC -lquenlix-quick)
fi
# shellcheck disable=SC2207
flags=($(pkg-config --cflags --libs "${packages[@]}") "${extra[@]}" "-Wl,-rpath,$prefix/$libdir")
compiler=(c++)
if command -v ccache >/dev/null; then compiler=(ccache c++); fi

# Each block into its own file, named after its document and first line
# ("guide-0046.cpp" begins on line 46 of docs/guide.md).
mkdir -p "$work/blocks"
for doc in docs/guide.md README.md; do
  awk -v out="$work/blocks" -v doc="$(basename "$doc" .md)" '
    /^```cpp[[:space:]]*$/ { inside = 1; name = sprintf("%s/%s-%04d.cpp", out, doc, NR + 1); next }
    /^```/ && inside { inside = 0; close(name); next }
    inside { print > name }' "$source_dir/$doc"
done
# A build without Qt leaves out the blocks that need it.
if [ "$with_qt" != ON ]; then
  for block in "$work"/blocks/*.cpp; do
    if grep -qE '#include <(Q|quenlix/(widgets|quick|framework/backend/qt)/)' "$block"; then rm "$block"; fi
  done
fi
blocks=("$work"/blocks/*.cpp)
[ -e "${blocks[0]}" ] || fail "no C++ block found"
echo "guide_code_test: ${#blocks[@]} blocks"

build_block() {  # BLOCK: compiled, and linked when it is a program
  local block=$1 name
  name=$(basename "$block" .cpp)
  if grep -q 'int main(' "$block"; then
    bounded 300 "${compiler[@]}" -std=c++17 -Wall -Wextra -x c++ "$block" -o "$work/blocks/$name" "${flags[@]}" \
      >"$work/blocks/$name.log" 2>&1
  else
    bounded 300 "${compiler[@]}" -std=c++17 -Wall -Wextra -x c++ -fsyntax-only "$block" "${flags[@]}" \
      >"$work/blocks/$name.log" 2>&1
  fi
}
failed=()
for block in "${blocks[@]}"; do
  if ! build_block "$block"; then
    failed+=("$(basename "$block" .cpp)")
    sed 's/^/    /' "$work/blocks/$(basename "$block" .cpp).log" | head -30 >&2
  elif [ -s "$work/blocks/$(basename "$block" .cpp).log" ]; then
    sed 's/^/    /' "$work/blocks/$(basename "$block" .cpp).log" | head -30 >&2
    failed+=("$(basename "$block" .cpp) (warnings)")
  fi
done
[ ${#failed[@]} -eq 0 ] || fail "blocks that do not build cleanly (document-line): ${failed[*]}"

# The photo: the start-up picture as a JPEG, written by the installed tool.
photo=$work/photo.jpg
bounded 60 "$prefix/bin/quenlix" convert "$source_dir/resources/startup.bmp" "$photo"
ran=0
for block in "${blocks[@]}"; do
  name=$(basename "$block" .cpp)
  [ -x "$work/blocks/$name" ] || continue
  out=$work/out-$name
  mkdir -p "$out"
  status=0
  (cd "$work" && bounded 60 "$work/blocks/$name" "$photo" "$out" >"$work/blocks/$name.run" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    sed 's/^/    /' "$work/blocks/$name.run" | head -30 >&2
    fail "the program of $name ended with exit code $status (124 or 137: still running after 60 s)"
  fi
  ran=$((ran + 1))
done
echo "guide_code_test: ${#blocks[@]} blocks built, $ran programs ran"
