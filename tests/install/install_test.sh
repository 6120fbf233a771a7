#!/usr/bin/env bash
# Installs the built tree into a temporary prefix and uses it as an outside
# program would: builds the examples out of tree through the CMake package and
# through pkg-config (the shared library, and the static archive with its
# private dependencies), runs them, compares the brightness example with the
# installed tool, and builds the Debian package and lists it.
#
# usage: install_test.sh BUILD_DIR SOURCE_DIR WITH_QT(ON|OFF)
set -euo pipefail

build_dir=$1
source_dir=$2
with_qt=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/quenlix-install-XXXXXX")
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
prefix=$work/prefix
bounded() { timeout --kill-after=5 "$@"; }  # every step has a bound: a hang fails the test
fail() { echo "install_test: $*" >&2; exit 1; }

# A compiler cache, where there is one, keeps repeated runs of this test cheap.
launcher=()
cmake_launcher=()
if command -v ccache >/dev/null; then
  launcher=(ccache)
  cmake_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

bounded 120 cmake --install "$build_dir" --prefix "$prefix" >/dev/null
libdir=$(cd "$prefix" && ls -d lib*/pkgconfig | head -1 | xargs dirname)
[ -e "$prefix/$libdir/libquenlix.so.1" ] || fail "no libquenlix.so.1 in $prefix/$libdir"
[ -e "$prefix/$libdir/libquenlix.a" ] || fail "no libquenlix.a in $prefix/$libdir"
soname=$(objdump -p "$prefix/$libdir/libquenlix.so" | awk '/SONAME/ {print $2}')
[ "$soname" = "libquenlix.so.1" ] || fail "SONAME is '$soname'"
[ -e "$prefix/include/quenlix/quenlix.h" ] || fail "no umbrella header"
# Our only folder on a program's include path is quenlix/, and no internal
# header (a kernel, a pass, a codec or libjpeg adapter) is in it.
[ "$(ls "$prefix/include")" = quenlix ] || fail "include/ holds $(ls "$prefix/include" | tr '\n' ' ')"
if [ -n "$(find "$prefix/include" -name '*Pass.h' -o -name 'Jpeg*Manager.h' -o -name 'Heif*Reader.h' -o -name 'StripPass.h')" ]; then
  fail "internal headers were installed"
fi
if [ -n "$(find "$prefix/include" -name 'SurfaceWidget.h' -o -name '*Avx2*.h')" ]; then
  fail "Qt backend internals or vector kernels were installed"
fi
# Installed headers keep to the library's names: no macro outside QUENLIX_,
# no using-directive that would leak into a program.
macros=$(grep -rhoE '^\s*#\s*define\s+\w+' "$prefix/include" | awk '{print $NF}' | grep -v '^QUENLIX_' || true)
[ -z "$macros" ] || fail "installed headers define macros without the QUENLIX_ prefix: $(echo $macros)"
if grep -rnE '^\s*using\s+namespace' "$prefix/include" >"$work/using.txt"; then
  cat "$work/using.txt" >&2
  fail "an installed header has a using-directive"
fi

# Only the API is exported. Every defined dynamic symbol belongs to a name the
# installed headers mark QUENLIX_EXPORT (a class with its type information,
# virtual table and thunks, a function or a variable, all in namespace quenlix);
# none is an internal kernel, pass or adapter.
# The layout, smoothing, colour and load-settings helpers that the Qt
# integration's own libraries call are exported too, though their headers stay
# internal.
grep -rhoE '(class|struct) QUENLIX_EXPORT \w+|QUENLIX_EXPORT [^;(]*\b\w+ *[(;]|QUENLIX_DECLARE_EXCEPTION\(\w+' \
    "$prefix/include" "$source_dir/src/quenlix/control/PictureLayout.h" "$source_dir/src/quenlix/control/SmoothedDrawing.h" \
    "$source_dir/src/quenlix/control/PictureColours.h" "$source_dir/src/quenlix/metadata/PhotoSettingsScope.h" | sed -E 's/ *[(;]$//; s/.*[ (*&]//' | sort -u >"$work/exported_names.txt"
internal='Avx2|Avx512|Scalar|Kernel|Pass$|^Pass|Row$|Rows$|MapBytes|InvertBytes|^TJpeg|^jpeg_|^Jpeg|^Png|^TPng|^TGif|^Gif|^TTiff|^Tiff|Srgb|Exif|ICC|Dib$|^TPixelBufferCache'
check_exports() {  # LIBRARY: the library's exported symbols meet the rules above
  local library=$1 symbols bad
  symbols=$(nm -D --defined-only "$library" | awk '{print $3}' | grep -vxE '_init|_fini|_edata|_end|__bss_start' || true)
  echo "install_test: $(basename "$library") exports $(grep -c . <<<"$symbols") symbols"
  bad=$(c++filt <<<"$symbols" | sed -E 's/^((typeinfo name|typeinfo|vtable|VTT|construction vtable|guard variable) for|(non-virtual|virtual|covariant return) thunk to) //' |
        awk -v names="$work/exported_names.txt" -v internal="$internal" '
          BEGIN { while ((getline n < names) > 0) ok[n] = 1 }
          { if (match($0, /^quenlix::[A-Za-z_0-9]+/)) {
              name = substr($0, 10, RLENGTH - 9)
              if (!(name in ok) || name ~ internal) print
            } else print }')
  if [ -n "$bad" ]; then
    echo "$bad" | head -40 >&2
    fail "$(basename "$library") exports $(grep -c . <<<"$bad") symbols outside the public API (above)"
  fi
}
check_exports "$prefix/$libdir/libquenlix.so.1"
if [ "$with_qt" = ON ]; then check_exports "$prefix/$libdir/libquenlix-qt.so.1"; fi

for doc in README.md LICENSE THIRD-PARTY.md; do
  [ -e "$prefix/share/doc/quenlix/$doc" ] || fail "no $doc"
done
tool_version=$("$prefix/bin/quenlix" --version)
pc_version=$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --modversion quenlix)
[ "$tool_version" = "quenlix $pc_version" ] || fail "'$tool_version' disagrees with quenlix.pc's $pc_version"

export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
export LD_LIBRARY_PATH=$prefix/$libdir
export QT_QPA_PLATFORM=offscreen

# Every installed header resolves its includes inside the installed tree.
# (The Qt integration's headers need Qt's flags: they are compiled below.)
(cd "$prefix/include" && find quenlix -name '*.h' -not -path 'quenlix/widgets/*' -not -path 'quenlix/quick/*' | sort |
  sed 's|^|#include <|; s|$|>|') >"$work/all_headers.cpp"
bounded 120 c++ -std=c++20 -fsyntax-only $(pkg-config --cflags quenlix) "$work/all_headers.cpp" ||
  fail "the installed headers do not compile together"

build_cmake() {  # NAME: the example built with find_package
  bounded 300 cmake -S "$source_dir/examples/$1" -B "$work/cmake-$1" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" "${cmake_launcher[@]}" >/dev/null
  bounded 300 cmake --build "$work/cmake-$1" >/dev/null
}
build_pkgconfig() {  # NAME OUTPUT PKG...: the example built with pkg-config's flags
  local name=$1 out=$2
  shift 2
  # shellcheck disable=SC2046
  bounded 300 "${launcher[@]}" c++ -std=c++20 "$source_dir/examples/$name/main.cpp" -o "$out" \
    $(pkg-config --cflags --libs "$@")
}

# The brightness example, three ways, against the tool on a palette BMP, a JPEG
# and a PNG. The example calls nothing before it loads: the static build finds
# the PNG format too.
build_cmake brightness
build_pkgconfig brightness "$work/brightness-pc" quenlix
# shellcheck disable=SC2046
bounded 300 "${launcher[@]}" c++ -std=c++20 "$source_dir/examples/brightness/main.cpp" -o "$work/brightness-static" \
  $(pkg-config --cflags quenlix) -Wl,-Bstatic -lquenlix -Wl,-Bdynamic \
  $(pkg-config --static --libs quenlix | sed 's/\(^\| \)-lquenlix\( \|$\)/ /')
# (grep reads whole texts here: with pipefail, grep -q ending a pipe early fails it.)
if grep -q libquenlix <<<"$(ldd "$work/brightness-static")"; then fail "the static build links libquenlix.so"; fi
if ! grep -qF "$prefix/$libdir/libquenlix.so.1" <<<"$(ldd "$work/brightness-pc")"; then
  fail "the pkg-config build does not link the installed libquenlix.so.1"
fi

for input in "$source_dir/resources/startup.bmp" "$source_dir/fuzz/corpus/jpeg/baseline_odd_13x7.jpg" \
             "$source_dir/fuzz/corpus/png/gray1_8x2.png"; do
  name=$(basename "$input")
  bounded 60 "$prefix/bin/quenlix" adjust --brightness 30 "$input" "$work/tool-$name.bmp"
  for program in "$work/cmake-brightness/brightness" "$work/brightness-pc" "$work/brightness-static"; do
    bounded 60 "$program" "$input" "$work/out.bmp"
    # The example writes the bitmap in its own format; the tool writes 24 bits.
    bounded 60 "$prefix/bin/quenlix" convert "$work/out.bmp" "$work/out24.bmp"
    cmp -s "$work/out24.bmp" "$work/tool-$name.bmp" || fail "$(basename "$program") on $name differs from the tool"
  done
done

# The viewer, offscreen: it shows its window, saves it and ends.
if [ "$with_qt" = ON ]; then
  for expected in libquenlix-widgets.so.1 libquenlix-widgets.a libquenlix-quick.so.1; do
    [ -e "$prefix/$libdir/$expected" ] || fail "no $expected in $prefix/$libdir"
  done
  qmldir=$(find "$prefix" -path '*/qt6/qml/Quenlix/qmldir' | head -1)
  [ -n "$qmldir" ] || fail "no QML module Quenlix in Qt's QML folder"
  [ -e "$prefix/include/quenlix/widgets/QuenlixWidget.h" ] || fail "no QuenlixWidget.h"
  (cd "$prefix/include" && find quenlix/widgets quenlix/quick -name '*.h' | sort | sed 's|^|#include <|; s|$|>|') \
    >"$work/qt_headers.cpp"
  # shellcheck disable=SC2046
  bounded 120 c++ -std=c++20 -fPIC -fsyntax-only $(pkg-config --cflags quenlix-widgets Qt6Quick) "$work/qt_headers.cpp" ||
    fail "the installed Qt integration headers do not compile"
  if [ -n "$(find "$prefix/include" -name 'QtControlHost.h' -o -name 'PictureLoadQueue.h')" ]; then
    fail "the widgets' internals were installed"
  fi
  QML_IMPORT_PATH=$(dirname "$(dirname "$qmldir")")
  export QML_IMPORT_PATH
  # The widget example through the CMake package and pkg-config, the QML one
  # through the package; each shows a photo offscreen and saves its window.
  build_cmake widget
  build_pkgconfig widget "$work/widget-pc" quenlix-widgets
  build_cmake qml
  photo=$source_dir/fuzz/corpus/jpeg/baseline_odd_13x7.jpg
  for program in "$work/cmake-widget/widget" "$work/widget-pc" "$work/cmake-qml/qmlviewer"; do
    rm -f "$work/shot.png"
    bounded 60 "$program" "$photo" --snapshot "$work/shot.png" 2>"$work/example.log" ||
      { cat "$work/example.log" >&2; fail "$(basename "$program") failed"; }
    [ -s "$work/shot.png" ] || fail "$(basename "$program") saved no window"
  done

  build_cmake viewer
  build_pkgconfig viewer "$work/viewer-pc" quenlix-qt
  for program in "$work/cmake-viewer/viewer" "$work/viewer-pc"; do
    rm -f "$work/window.bmp"
    bounded 60 "$program" "$source_dir/resources/startup.bmp" --snapshot "$work/window.bmp" 2>"$work/viewer.log" ||
      { cat "$work/viewer.log" >&2; fail "$(basename "$program") failed"; }
    # 640 x 480 pixels: the form's client area, read back by the installed tool.
    pixels=$(bounded 60 "$prefix/bin/quenlix" bins brightness "$work/window.bmp" | awk '{s += $1} END {print s}')
    [ "$pixels" = 307200 ] || fail "$(basename "$program") saved $pixels pixels, not 640 x 480"
  done
fi

# The Debian package of the same tree, and what it holds.
bounded 300 cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >/dev/null
deb=$(ls "$work"/package/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for expected in \
  "./usr/include/quenlix/quenlix.h" \
  "./usr/include/quenlix/framework/graphics/Bitmap.h" \
  "./usr/lib/(.*/)?libquenlix\.so\.1\.[0-9.]*$" \
  "./usr/lib/(.*/)?libquenlix\.a$" \
  "./usr/lib/(.*/)?cmake/Quenlix/QuenlixConfig\.cmake$" \
  "./usr/lib/(.*/)?cmake/Quenlix/QuenlixConfigVersion\.cmake$" \
  "./usr/lib/(.*/)?pkgconfig/quenlix\.pc$" \
  "./usr/bin/quenlix$" \
  "./usr/include/quenlix/widgets/QuenlixWidget.h" \
  "./usr/lib/(.*/)?libquenlix-widgets\.so\.1\.[0-9.]*$" \
  "./usr/lib/(.*/)?libquenlix-quick\.so\.1\.[0-9.]*$" \
  "./usr/lib/(.*/)?qt6/qml/Quenlix/qmldir$" \
  "./usr/lib/(.*/)?pkgconfig/quenlix-widgets\.pc$" \
  "./usr/share/doc/quenlix/LICENSE$"; do
  grep -Eq "^$expected" <<<"$contents" || fail "the package lacks $expected"
done
grep -q libjpeg62-turbo <<<"$(dpkg-deb -f "$deb" Depends)" || fail "the package does not depend on libjpeg62-turbo"
echo "install_test: all good"
