#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as apt and lintian see it: the
# control fields with the library dependencies found by dpkg-shlibdeps, the maintainer scripts,
# exactly the expected files below /usr, and no error or warning from lintian.
#   debian-package.sh BUILD_DIR OUT_DIR PROJECT_VERSION CPACK
set -euo pipefail

build=$1 out=$2 version=$3 cpack=$4
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$out"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1; then
    cat "$out.log" >&2
    exit 1
fi
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAILED: cpack made ${#debs[@]} packages" >&2; exit 1; }
deb=${debs[0]}
echo "built $deb"

info=$(dpkg-deb --info "$deb")
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quorvel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Section)" = misc ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 \
    libqt6multimedia6; do
    [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done
for script in postinst postrm; do
    grep -qE "^ +[0-9]+ bytes, +[0-9]+ lines +\* +$script +#!/bin/sh" <<<"$info" ||
        fail "the package has no executable $script"
done

# The package holds exactly the installed files, below /usr.
if ! diff -u <(bash "$here/expected-files.sh" | sed 's|^|usr/|') \
    <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort); then
    fail "the package's files differ from expected-files.sh (- expected, + packaged)"
fi
dpkg-deb --contents "$deb"

# Lintian's verdict, with its notes for information shown too.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian reports errors or warnings"

[ "$failures" -eq 0 ] || exit 1
echo "Debian package $deb: all checks passed"
