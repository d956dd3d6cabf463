#!/usr/bin/env bash
# The resources built into the Windows executable:
#   resources_test.sh quarn.exe
# Its first icon group (the one Explorer shows) holds the window's emblem at
# 16, 32 and 48 pixels, each XPM pixel a whole block (data/check-icon.sh
# compares pixel by pixel); its manifest is app/quarn.exe.manifest; its
# version resource carries the project's version (CMakeLists.txt) and names
# the program, the publisher and the copyright.
set -euo pipefail
exe=${1:?usage: resources_test.sh quarn.exe}
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck source=../../scripts/lib.sh
. "$root/scripts/lib.sh"
fail_lead="FAIL: "

first=$(wrestool -l -t 14 "$exe" | head -n1)
[[ $first == *"--name='QUARN'"* ]] || fail "the first icon group is not QUARN: $first"
wrestool -x -t 14 -n QUARN "$exe" -o "$tmp/quarn.ico"
sizes=$(identify -format '%wx%h ' "$tmp/quarn.ico")
[[ $sizes == "16x16 32x32 48x48 " ]] || fail "icon sizes are '$sizes', want 16x16 32x32 48x48"
for i in 0 1 2; do
  convert "$tmp/quarn.ico[$i]" "png32:$tmp/$i.png"
  "$root/data/check-icon.sh" "$root/gui/images/QuarnFrm_XPM.xpm" "$tmp/$i.png" $((i + 1))
done

wrestool -x --raw -t 24 -n 1 "$exe" >"$tmp/manifest"
cmp -s "$tmp/manifest" "$root/app/quarn.exe.manifest" || fail "the manifest resource is not app/quarn.exe.manifest"
echo "ok: icon and manifest resources"

version=$(sed -n 's/^project(quarn VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
[[ -n $version ]] || fail "no project version in CMakeLists.txt"
wrestool -x --raw -t 16 "$exe" >"$tmp/version"
[[ -s $tmp/version ]] || fail "no version resource"
"$root/tests/windows/version_info.py" "$tmp/version" >"$tmp/version.txt"
diff - "$tmp/version.txt" <<EOF || fail "the version resource differs (< want, > got)"
FILEVERSION $version.0
PRODUCTVERSION $version.0
CompanyName=QuArN Simulator developers
FileDescription=QuArN Simulator
FileVersion=$version
InternalName=quarn
LegalCopyright=Copyright (c) 2026 QuArN Simulator developers
OriginalFilename=quarn.exe
ProductName=QuArN Simulator
ProductVersion=$version
EOF
echo "ok: version resource of $version"
