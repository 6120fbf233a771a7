#!/usr/bin/env bash
# The framework's layers, checked on the includes: each folder includes only
# from the layers below it (classes < graphics, gdi < backend < controls < the
# Qt backend), Qt headers appear only in the Qt backend and the Qt integration
# (src/quenlix/widgets, src/quenlix/quick), which nothing in the framework or
# the control includes, and no header includes libjpeg's.
# Usage: check-layers.sh SRC_DIR
set -uo pipefail
src=${1:?usage: check-layers.sh SRC_DIR}
q=$src/quenlix
fw=$q/framework
status=0

# forbid FOLDER PATTERN: no file in FOLDER (not its qt/ subfolder) includes a path matching PATTERN.
forbid() {
    local hits
    hits=$(grep -rnE "^\s*#\s*include\s*[<\"][^>\"]*($2)" "$1" --include='*.h' --include='*.cpp' \
           | grep -v "^$fw/backend/qt/" || true)
    if [ -n "$hits" ]; then
        echo "layer rule broken: $1 includes $2"
        echo "$hits"
        status=1
    fi
}

forbid "$fw/classes" 'graphics/|gdi/|controls/|backend/'
forbid "$fw/graphics" 'controls/|backend/'
forbid "$fw/gdi" 'controls/|backend/'
forbid "$fw/backend" 'controls/'

forbid "$fw" 'widgets/|quick/'
for dir in "$q"/*/; do
    case $(basename "$dir") in framework|widgets|quick) continue ;; esac
    forbid "${dir%/}" 'widgets/|quick/'
done

qt=$(grep -rnE '^\s*#\s*include\s*<Q' "$src" --include='*.h' --include='*.cpp' \
     | grep -v -e "^$fw/backend/qt/" -e "^$q/widgets/" -e "^$q/quick/" || true)
if [ -n "$qt" ]; then
    echo "Qt header outside the Qt backend:"
    echo "$qt"
    status=1
fi

# libjpeg's header stays in the JPEG adapters' source files.
jpeglib=$(grep -rnE '^\s*#\s*include\s*<jpeglib\.h>' "$src" --include='*.h' || true)
if [ -n "$jpeglib" ]; then
    echo "jpeglib.h included by a header:"
    echo "$jpeglib"
    status=1
fi

[ $status -eq 0 ] && echo "layers hold"
exit $status
