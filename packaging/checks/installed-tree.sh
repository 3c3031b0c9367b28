#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop finds there: exactly the
# expected files, a valid desktop entry and AppStream metadata, the MIME types of the unit's files
# with the editor as the program for sessions, icons of the sizes their folders name, and
# programs that start from the installed place.
#   installed-tree.sh BUILD_DIR PREFIX PROJECT_VERSION SESSION.QVw
set -euo pipefail

build=$1 prefix=$2 version=$3 session=$4
here=$(cd "$(dirname "$0")" && pwd)
id=org.quorvel.Editor
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Exactly the expected files, nothing missing and nothing stray.
if ! diff -u <(bash "$here/expected-files.sh") \
    <(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); then
    fail "the installed files differ from expected-files.sh (- expected, + installed)"
fi
for program in quorvel quorvel-cli quorvel-sim; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
    if ldd "$prefix/bin/$program" | grep -q 'not found'; then
        fail "bin/$program misses a library: $(ldd "$prefix/bin/$program" | grep 'not found')"
    fi
done

# The desktop entry and the metadata, as desktops and software centres read them.
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli rejects the metadata"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"
newest=$(grep -o -m1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the newest release in the metadata is '$newest', the project is $version"
newest=$(zcat "$prefix/share/doc/quorvel/changelog.gz" | head -1 | sed -n 's/^quorvel (\([^)]*\)).*/\1/p')
[ "$newest" = "$version" ] || fail "the newest changelog entry is '$newest', the project is $version"

# Every icon size sits in the folder of its size, and the desktop entry's icon is one of them.
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = "$id" ] || fail "the desktop entry's icon is '$icon'"
for png in "$prefix"/share/icons/hicolor/*x*/apps/"$icon".png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    file -b "$png" | grep -q "^PNG image data, ${size/x/ x }," ||
        fail "$png is $(file -b "$png")"
done

# The MIME database built from our package knows every file of the unit, in any case of its
# extension, and the editor opens sessions.
XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime"
for pair in qvw:application/x-quorvel-session qvh:application/x-quorvel-session-header \
    qvb:application/x-quorvel-album qvk:application/x-quorvel-archive \
    s19:application/x-quorvel-s-record qv2:application/x-quorvel-code-update; do
    grep -qx "50:${pair#*:}:\*\.${pair%%:*}" "$prefix/share/mime/globs2" ||
        fail "*.${pair%%:*} is not ${pair#*:} in the MIME database"
done
update-desktop-database "$prefix/share/applications"
for type in application/x-quorvel-session application/x-quorvel-session-header; do
    # A clean environment: no desktop session, no user or system choice in the way.
    answer=$(env -i PATH="$PATH" HOME="$prefix/empty" XDG_DATA_HOME="$prefix/empty" \
        XDG_CONFIG_HOME="$prefix/empty" XDG_CONFIG_DIRS="$prefix/empty" \
        XDG_DATA_DIRS="$prefix/share" xdg-mime query default "$type")
    [ "$answer" = "$id.desktop" ] || fail "xdg-mime names '$answer' for $type"
done

# The installed programs start and work on a session; the editor answers --version without a
# display.
"$prefix/bin/quorvel-cli" info "$session" >/dev/null || fail "installed quorvel-cli info fails"
"$prefix/bin/quorvel-sim" --help >/dev/null || fail "installed quorvel-sim --help fails"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/quorvel" --version 2>&1) ||
    fail "installed quorvel --version fails without a display: $answer"
[ "$answer" = "Quorvel $version" ] || fail "installed quorvel --version says '$answer'"

# The manual pages, made from the programs' help, render without a warning, and quorvel-cli's
# names every command the program lists.
for program in quorvel quorvel-cli quorvel-sim; do
    page="$prefix/share/man/man1/$program.1.gz"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page of $program has warnings: $warnings"
done
for command in $("$prefix/bin/quorvel-cli" --help | sed -n '/^Commands:$/,/^$/s/^  \([^ ]*\).*/\1/p'); do
    zcat "$prefix/share/man/man1/quorvel-cli.1.gz" | grep -q "^\\\\fB${command//-/\\\\-}\\\\fR" ||
        fail "the manual page of quorvel-cli lacks the command $command"
done

[ "$failures" -eq 0 ] || exit 1
echo "installed tree in $prefix: all checks passed"
