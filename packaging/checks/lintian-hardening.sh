#!/usr/bin/env bash
# Shows lintian's whole verdict on a package, notes for information included, and fails when it
# names a program built without Debian's hardening flags (the hardening-* tags).
#   lintian-hardening.sh DEB
set -euo pipefail

deb=$1
report=$(lintian --display-info "$deb" 2>&1) || true
[ -z "$report" ] || echo "$report"
if grep -E '^[EWIPX]: [^ ]+: hardening-' <<<"$report"; then
    echo "FAILED: $deb has programs built without the hardening flags" >&2
    exit 1
fi
echo "lintian: no hardening tag on $deb"
