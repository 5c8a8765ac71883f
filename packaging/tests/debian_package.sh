#!/usr/bin/env bash
# Builds the Debian package from the build with CPack, checks its control fields and files, and
# has lintian check it as Debian would: no error and no warning.
#   debian_package.sh BUILD_DIR LINTIAN APPSTREAM_ID ICON_SIZE...
set -euo pipefail
build=$1 lintian=$2 appstream_id=$3
shift 3
sizes=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "Package: $(basename "$deb")"
dpkg-deb --field "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tarnvel ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is wrong"
depends=$(field Depends)
[[ ", $depends," =~ ,\ libsdl2-2.0-0\ \(\>=\ [0-9][^\)]*\), ]] ||
    fail "Depends does not ask for a version of libsdl2-2.0-0: $depends"
# The text is drawn from glyphs rendered at build time and the C++ library is linked in: the
# program needs SDL2 and the C library, and no font library.
packages=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | sort | tr '\n' ' ')
[ "$packages" = "libc6 libsdl2-2.0-0 " ] ||
    fail "Depends asks for more than SDL2 and the C library: $depends"
# The libraries that draw names in the system's fonts are loaded only when a name needs them.
[ "$(field Recommends)" = "libfontconfig1, libfreetype6, libharfbuzz0b" ] ||
    fail "Recommends is not the system's font libraries: $(field Recommends)"

dpkg-deb --contents "$deb" | awk '{print $NF}' | grep -v '/$' | sort >"$work/found"
expected=(./usr/games/tarnvel ./usr/share/applications/tarnvel.desktop
          "./usr/share/metainfo/$appstream_id.metainfo.xml" ./usr/share/man/man6/tarnvel.6.gz
          ./usr/share/doc/tarnvel/copyright ./usr/share/doc/tarnvel/changelog.gz)
for size in "${sizes[@]}"; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/tarnvel.png")
done
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/found" || fail "the package holds other files than expected"

# Every tag is shown, the informational and pedantic ones too; errors and warnings fail.
"$lintian" --pedantic --display-info --fail-on error,warning "$deb" 2>&1 | tee "$work/lintian.log" ||
    fail "lintian finds errors or warnings in the package"
echo "debian_package: all checks passed"
