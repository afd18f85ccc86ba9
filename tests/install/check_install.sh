#!/usr/bin/env bash
# Installs the build into a temporary root and checks what a desktop reads from it: the
# programs, the desktop entry, the icons, the MIME type, the metainfo and the man pages, each
# validated by the desktop's own tools.
# Usage: check_install.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
share=$root/usr/share
fail() { echo "FAIL: $*" >&2; exit 1; }

for program in DazIrever dazirever-cli; do
    [ -x "$root/usr/bin/$program" ] || fail "no program /usr/bin/$program"
done
# Both installed programs run and name their version.
[ "$("$root/usr/bin/dazirever-cli" --version | head -1)" = "dazirever-cli $version" ] ||
    fail "the installed dazirever-cli --version"
[ "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/DazIrever" --version)" = "DazIrever $version" ] ||
    fail "the installed DazIrever --version"

desktop_entry=$share/applications/$id.desktop
desktop-file-validate "$desktop_entry" || fail "desktop-file-validate $desktop_entry"
grep -qx 'Exec=DazIrever %f' "$desktop_entry" || fail "Exec of $desktop_entry"

appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate $share/metainfo/$id.metainfo.xml"

# Icons: the SVG, and every PNG at the size its folder names (width and height from the
# PNG header, bytes 16 to 23).
[ -s "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -s "$png" ] || fail "no icon $png"
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$width $height" = "$size $size" ] || fail "$png is ${width}x$height"
done

# The MIME package builds into a database in which *.ini files are the desktop entry's type.
mime=$(mktemp -d)
trap 'rm -rf "$root" "$mime"' EXIT
mkdir -p "$mime/packages"
cp "$share/mime/packages/$id.xml" "$mime/packages/"
update-mime-database "$mime" || fail "update-mime-database"
type=$(sed -n 's/^MimeType=\(.*\);$/\1/p' "$desktop_entry")
grep -q "^50:$type:\*\.ini$" "$mime/globs2" || fail "*.ini is not $type in globs2"

for page in dazirever-cli DazIrever; do
    file=$share/man/man1/$page.1
    [ -s "$file" ] || fail "no man page $file"
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$file" 2>&1)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
done
echo "installed tree checked: $root"
