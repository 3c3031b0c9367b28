#!/usr/bin/env bash
# The files an install puts below its prefix, one a line, sorted: those named in
# installed-files.txt and the user guide's pages and pictures as docs/guide holds them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
{
    cat "$here/installed-files.txt"
    (cd "$here/../../docs/guide" &&
        find . -type f \( -name '*.md' -o -name '*.png' \) -printf 'share/doc/quorvel/guide/%P\n')
} | LC_ALL=C sort
