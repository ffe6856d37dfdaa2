#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs Panelry into a temporary prefix and checks that a desktop pointed at
# that prefix knows a catalogue file by its name and by its content, and opens
# it with Panelry; validates the desktop entry and the AppStream description.
#   desktop_integration.sh BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) when a desktop tool it needs is not installed.
set -euo pipefail
build=$1
source=$2
type=application/x-panelry-catalogue

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
share=$prefix/share

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skipped=()
have() {
    command -v "$1" >/dev/null 2>&1 && return 0
    skipped+=("$1")
    echo "SKIP: $1 is not installed (scripts/setup.sh lists its package)"
    return 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
for file in bin/panelry share/applications/panelry.desktop share/mime/packages/panelry-catalogue.xml \
    share/metainfo/example.quillmere.Panelry.metainfo.xml share/icons/hicolor/scalable/apps/panelry.svg; do
    [ -e "$prefix/$file" ] || fail "$file was not installed"
done

entry=$share/applications/panelry.desktop
grep -qx 'Exec=panelry %f' "$entry" || fail "the desktop entry does not hand the file to the program"
grep -qx "MimeType=$type;" "$entry" || fail "the desktop entry does not name $type"
if have desktop-file-validate; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"
fi
if have appstreamcli; then
    appstreamcli validate --no-net "$share/metainfo/example.quillmere.Panelry.metainfo.xml" ||
        fail "appstreamcli rejects the metainfo file"
fi

# The content match must name the id that the program writes into every catalogue.
id=$(grep -o 'CatalogApplicationId = 0x[0-9a-fA-F]*' "$source/catalog/catalogrecord.h" | grep -o '0x[0-9a-fA-F]*')
[ -n "$id" ] || fail "no CatalogApplicationId in catalog/catalogrecord.h"
grep -q "type=\"big32\" value=\"$id\" offset=\"68\"" "$share/mime/packages/panelry-catalogue.xml" ||
    fail "the MIME type's content match does not look for application id $id"

have update-mime-database && have xdg-mime && have mimetype && have update-desktop-database || {
    echo "SKIP: the desktop's view of the installed prefix was not checked (missing: ${skipped[*]})"
    exit 77
}

export XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
export XDG_CONFIG_DIRS=$work/config-dirs
update-mime-database "$share/mime"
update-desktop-database "$share/applications"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"

# SQLite files as a catalogue begins: the header, and the application id at offset 68.
sqlite3 "$work/Big.pnl" "PRAGMA application_id = $((id)); CREATE TABLE entries (title TEXT);"
cp "$work/Big.pnl" "$work/renamed-catalogue"
sqlite3 "$work/other-database" "CREATE TABLE t (x);"
: >"$work/Empty.pnl"

check_type() {
    local file=$1 want=$2 got
    got=$(xdg-mime query filetype "$work/$file")
    [ "$got" = "$want" ] || fail "$file is taken for '$got', not $want"
    echo "ok: $file is $got"
}
check_type Big.pnl "$type"
check_type Empty.pnl "$type"
check_type renamed-catalogue "$type"
check_type other-database application/vnd.sqlite3

default=$(xdg-mime query default "$type")
[ "$default" = panelry.desktop ] || fail "the default program for $type is '$default', not panelry.desktop"
echo "ok: $type opens with $default"
