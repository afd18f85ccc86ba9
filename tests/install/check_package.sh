#!/usr/bin/env bash
# Makes the Debian package with CPack and checks its dependencies and contents.
# Usage: check_package.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 id=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = dazirever ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# From dpkg-shlibdeps: the C and C++ run-time and the Qt libraries the editor links; named by
# us: the plug-ins Qt loads at run time.
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 qt6-qpa-plugins; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/DazIrever ./usr/bin/dazirever-cli \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/mime/packages/$id.xml ./usr/share/icons/hicolor/scalable/apps/$id.svg \
    ./usr/share/icons/hicolor/48x48/apps/$id.png ./usr/share/man/man1/dazirever-cli.1 \
    ./usr/share/man/man1/DazIrever.1; do
    grep -qx -- "$file" <<<"$contents" || fail "package lacks $file"
done
# Nothing of the build's own: no tests, benchmarks or tools.
if grep -Eq '_tests$|_bench$|daz_render_svg' <<<"$contents"; then fail "build tools packed"; fi
echo "package checked: $(basename "$deb")"
