#!/usr/bin/env bash
# Uses the built tree installed into a prefix of its own as an outside program
# would: builds the examples out of tree through the CMake package and through
# pkg-config (the shared library, and the static archive with its
# dependencies), runs them with no LD_LIBRARY_PATH or QT_PLUGIN_PATH (only the
# QML import path the guide names), compares the brightness example with the
# installed tool, and builds the Debian package and lists it. A headless
# program builds with libjpeg's and libpng's development files hidden.
#
# usage: install_test.sh BUILD_DIR SOURCE_DIR WITH_QT(ON|OFF) PREFIX
# PREFIX holds the installed tree (the install_prefix test puts it there).
set -euo pipefail

build_dir=$1
source_dir=$2
with_qt=$3
prefix=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/quenlix-install-XXXXXX")
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
# The installed programs find their libraries by themselves.
unset LD_LIBRARY_PATH QT_PLUGIN_PATH QML_IMPORT_PATH QML2_IMPORT_PATH
bounded() { timeout --kill-after=5 "$@"; }  # every step has a bound: a hang fails the test
fail() { echo "install_test: $*" >&2; exit 1; }

# A compiler cache, where there is one, keeps repeated runs of this test cheap.
launcher=()
cmake_launcher=()
if command -v ccache >/dev/null; then
  launcher=(ccache)
  cmake_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

[ -d "$prefix" ] || fail "no installed tree in $prefix"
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
# Outside the Qt integration, installed headers include only ours and the
# standard library's: a program needs no third party's development files.
foreign=$(grep -rhoE '^\s*#\s*include\s*[<"][^>"]+' "$prefix/include/quenlix" --exclude-dir=widgets --exclude-dir=quick |
          sed -E 's/.*[<"]//' | grep -vE '^quenlix/|^[a-z_]+$' | sort -u || true)
[ -z "$foreign" ] || fail "installed headers include others' headers: $(echo $foreign)"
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
# Public names that the internal patterns would take for adapters.
public='^(TJpegLimits|TExifBlock)$'
check_exports() {  # LIBRARY: the library's exported symbols meet the rules above
  local library=$1 symbols bad
  symbols=$(nm -D --defined-only "$library" | awk '{print $3}' | grep -vxE '_init|_fini|_edata|_end|__bss_start' || true)
  echo "install_test: $(basename "$library") exports $(grep -c . <<<"$symbols") symbols"
  bad=$(c++filt <<<"$symbols" | sed -E 's/^((typeinfo name|typeinfo|vtable|VTT|construction vtable|guard variable) for|(non-virtual|virtual|covariant return) thunk to) //' |
        awk -v names="$work/exported_names.txt" -v internal="$internal" -v public="$public" '
          BEGIN { while ((getline n < names) > 0) ok[n] = 1 }
          { if (match($0, /^quenlix::[A-Za-z_0-9]+/)) {
              name = substr($0, 10, RLENGTH - 9)
              if (!(name in ok) || (name ~ internal && name !~ public)) print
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
if command -v doxygen >/dev/null; then
  [ -e "$prefix/share/doc/quenlix/html/index.html" ] || fail "no API reference under share/doc/quenlix/html"
  for page in classquenlix_1_1EInvalidGraphic.html classquenlix_1_1TJpegLimits.html; do
    [ -e "$prefix/share/doc/quenlix/html/$page" ] || fail "the API reference has no $page"
  done
fi

# Every function and class the guide and README name for programs links from
# the shared library (the guide's programs, built by guide_code_test, call them).
exported=$(nm -D --defined-only "$prefix/$libdir/libquenlix.so.1" | awk '{print $3}' | c++filt)
for name in 'quenlix::SendJpegMessagesToStandardError()' 'quenlix::TJpegLimits::SetMaxMemory(' \
            'quenlix::TJpegLimits::SetMaxScans(' 'quenlix::TPictureLimits::SetMaxPixels(' \
            'quenlix::TPictureLimits::SetMaxSide(' 'quenlix::FramesOf(' 'quenlix::DropFrames(' \
            'quenlix::TFrameSequence::NewComposer() const' 'quenlix::TFrameSequence::FrameDelay(' \
            'typeinfo for quenlix::TFrameComposer' 'quenlix::QuenlixVersion()' \
            'quenlix::TPhotoSettings::SetApplyOrientation(' 'quenlix::TPicture::RegisterFileFormat(' \
            'quenlix::SimdLevelName(' 'quenlix::ProcessorSimdLevel()' 'typeinfo for quenlix::EInvalidGraphic'; do
  grep -qF "$name" <<<"$exported" || fail "libquenlix.so.1 does not export $name"
done

# The libraries and the QML plugin find their own siblings under any prefix.
for library in "$prefix/$libdir"/libquenlix*.so.1 $(find "$prefix" -name 'libquenlix_quickplugin.so'); do
  runpath=$(readelf -d "$library" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [ -n "$runpath" ] || fail "$(basename "$library") has no RUNPATH"
  [ -d "$(dirname "$library")/${runpath#\$ORIGIN}" ] && [ -e "$(dirname "$library")/${runpath#\$ORIGIN}/libquenlix.so.1" ] ||
    fail "$(basename "$library")'s RUNPATH $runpath does not lead to the installed libraries"
done
tool_version=$("$prefix/bin/quenlix" --version)
pc_version=$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --modversion quenlix)
[ "$tool_version" = "quenlix $pc_version" ] || fail "'$tool_version' disagrees with quenlix.pc's $pc_version"

# pkg-config sees the prefix alone: quenlix.pc needs no other package's .pc
# (the shared library carries its dependencies); quenlix-static.pc names them.
system_pc_path=$(pkg-config --variable pc_path pkg-config)
export PKG_CONFIG_LIBDIR=$prefix/$libdir/pkgconfig
export PKG_CONFIG_PATH=
export QT_QPA_PLATFORM=offscreen
pkg-config --cflags --libs quenlix >/dev/null || fail "quenlix.pc needs more than the prefix"
# A program linked through pkg-config outside the loader's paths names the
# library folder as its RUNPATH, as the guide says.
pc_rpath=-Wl,-rpath,$(pkg-config --variable=libdir quenlix)

# Each public header compiles alone, and all of them together, as C++17 without
# a warning, resolving its includes inside the installed tree. (The Qt
# integration's headers need Qt's flags: they are compiled below.)
compile_headers() {  # FLAGS...: each installed header of standard input alone, then all together
  local header status=0
  : >"$work/headers.cpp"
  while read -r header; do
    printf '#include <%s>\n' "$header" | tee -a "$work/headers.cpp" >"$work/header.cpp"
    bounded 120 c++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only "$@" "$work/header.cpp" ||
      { echo "install_test: $header does not compile alone" >&2; status=1; }
  done
  bounded 120 c++ -std=c++17 -Wall -Wextra -Werror -fsyntax-only "$@" "$work/headers.cpp" ||
    { echo "install_test: the headers do not compile together" >&2; status=1; }
  return $status
}
# shellcheck disable=SC2046
(cd "$prefix/include" && find quenlix -name '*.h' -not -path 'quenlix/widgets/*' -not -path 'quenlix/quick/*' | sort) |
  compile_headers $(pkg-config --cflags quenlix) || fail "the installed headers do not compile as C++17 (above)"

build_cmake() {  # NAME [CMAKE ARGUMENTS...]: the example built with find_package
  local name=$1
  shift
  bounded 300 cmake -S "$source_dir/examples/$name" -B "$work/cmake-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" "${cmake_launcher[@]}" "$@" >"$work/cmake-$name.log" 2>&1 ||
    { cat "$work/cmake-$name.log" >&2; fail "the $name example does not configure"; }
  bounded 300 cmake --build "$work/cmake-$name" >/dev/null
}
build_pkgconfig() {  # NAME OUTPUT PKG...: the example built with pkg-config's flags
  local name=$1 out=$2
  shift 2
  # shellcheck disable=SC2046
  bounded 300 "${launcher[@]}" c++ -std=c++17 "$source_dir/examples/$name/main.cpp" -o "$out" \
    $(pkg-config --cflags --libs "$@") "$pc_rpath"
}

# The brightness example, four ways, against the tool on a palette BMP, a JPEG
# and a PNG: with the CMake package while CMake cannot find libjpeg or libpng
# (the shared library's consumers need no codec's development files), with
# pkg-config, and statically with the package's Static component and with
# quenlix-static.pc. The example calls nothing before it loads: the static
# builds find the PNG format too.
build_cmake brightness -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON
build_pkgconfig brightness "$work/brightness-pc" quenlix
# From here on, the system's .pc files too: the codec libraries', Qt's.
export PKG_CONFIG_LIBDIR=$prefix/$libdir/pkgconfig:$system_pc_path
build_pkgconfig brightness "$work/brightness-static" quenlix-static
# The Static component, in a program of its own whose variables of the same
# names as pkg-config's for libwebp and Little CMS must come through unchanged.
mkdir -p "$work/static-consumer"
cat >"$work/static-consumer/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(static_consumer LANGUAGES CXX)
set(WEBP_FOUND "the program's own")
set(LCMS2_LIBRARIES "the program's own")
find_package(Quenlix 1 CONFIG REQUIRED COMPONENTS Static)
if(NOT WEBP_FOUND STREQUAL "the program's own" OR NOT LCMS2_LIBRARIES STREQUAL "the program's own")
  message(FATAL_ERROR "find_package(Quenlix) changed the program's variables")
endif()
add_executable(brightness "$source_dir/examples/brightness/main.cpp")
target_link_libraries(brightness PRIVATE Quenlix::QuenlixStatic)
EOF
bounded 300 cmake -S "$work/static-consumer" -B "$work/static-consumer/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  "${cmake_launcher[@]}" >"$work/static-consumer.log" 2>&1 || { cat "$work/static-consumer.log" >&2; fail "the Static component"; }
bounded 300 cmake --build "$work/static-consumer/build" >/dev/null
# ... and without libjpeg's development files, the Static component says what it misses.
if bounded 300 cmake -S "$work/static-consumer" -B "$work/static-nojpeg" -DCMAKE_PREFIX_PATH="$prefix" \
     -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON >"$work/static-nojpeg.log" 2>&1; then
  fail "the Static component was found without libjpeg"
fi
grep -q "static archives need JPEG" "$work/static-nojpeg.log" || { cat "$work/static-nojpeg.log" >&2; fail "no word of the missing libjpeg"; }
# (grep reads whole texts here: with pipefail, grep -q ending a pipe early fails it.)
for program in "$work/brightness-static" "$work/static-consumer/build/brightness"; do
  if grep -q libquenlix <<<"$(ldd "$program")"; then fail "$program links libquenlix.so"; fi
done
for program in "$work/cmake-brightness/brightness" "$work/brightness-pc"; do
  found=$(ldd "$program" | awk '$1 == "libquenlix.so.1" {print $3}')
  [ -n "$found" ] && [ "$found" -ef "$prefix/$libdir/libquenlix.so.1" ] ||
    fail "$program does not find the installed libquenlix.so.1 by itself (it finds '$found')"
done

for input in "$source_dir/resources/startup.bmp" "$source_dir/fuzz/corpus/jpeg/baseline_odd_13x7.jpg" \
             "$source_dir/fuzz/corpus/png/gray1_8x2.png"; do
  name=$(basename "$input")
  bounded 60 "$prefix/bin/quenlix" adjust --brightness 30 "$input" "$work/tool-$name.bmp"
  for program in "$work/cmake-brightness/brightness" "$work/brightness-pc" "$work/brightness-static" \
                 "$work/static-consumer/build/brightness"; do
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
  # shellcheck disable=SC2046
  (cd "$prefix/include" && find quenlix/widgets quenlix/quick -name '*.h' | sort) |
    compile_headers -fPIC $(pkg-config --cflags quenlix-widgets Qt6Quick) ||
    fail "the installed Qt integration headers do not compile as C++17 (above)"
  # What a header returns is usable with that header alone.
  printf '#include <quenlix/widgets/QImageConvert.h>\nint main() { return quenlix::FromQImage(QImage())->Width(); }\n' \
    >"$work/convert.cpp"
  # shellcheck disable=SC2046
  bounded 120 c++ -std=c++17 -fPIC -fsyntax-only $(pkg-config --cflags quenlix-widgets) "$work/convert.cpp" ||
    fail "FromQImage's bitmap cannot be used with QImageConvert.h alone"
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
  "./usr/lib/(.*/)?pkgconfig/quenlix-static\.pc$" \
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
