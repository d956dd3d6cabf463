#!/usr/bin/env bash
# The Makefile's configure and clean, run on a stand-in project:
#   makefile_test.sh MAKEFILE
# configure follows BUILD_TYPE (and runs CMake only when that changes); clean
# removes the build folders and nothing else.
set -euo pipefail
makefile=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail() { echo "makefile_test: $*" >&2; exit 1; }
# Run from `make test BUILD_TYPE=...`, the outer make's variables, flags and job
# server are in the environment: the make under test sees none of them.
mk() { env -i PATH="$PATH" HOME="${HOME:-/}" make "$@"; }

cp "$makefile" Makefile
mkdir scripts
printf '#!/bin/sh\n' >scripts/install-deps
chmod +x scripts/install-deps
printf 'cmake_minimum_required(VERSION 3.25)\nproject(stand_in LANGUAGES NONE)\n' >CMakeLists.txt
cached_type() { sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' build/CMakeCache.txt; }

# Each row: the BUILD_TYPE given ("" for the default) and whether CMake must run.
while read -r given runs; do
  [[ $given == - ]] && given=
  out=$(mk configure ${given:+BUILD_TYPE=$given})
  want=${given:-RelWithDebInfo}
  [[ $(cached_type) == "$want" ]] || fail "make configure BUILD_TYPE='$given': build type is '$(cached_type)', want $want"
  if [[ $runs == yes ]]; then
    grep -q 'Configuring done' <<<"$out" || fail "BUILD_TYPE='$given': CMake did not run"
  else
    [[ -z $out ]] || fail "BUILD_TYPE='$given': CMake ran though nothing changed: $out"
  fi
done <<'ROWS'
- yes
- no
RelWithDebInfo no
Debug yes
Debug no
Release yes
- yes
ROWS

# clean: every build folder goes; a file or a link named like one stays, and
# so does what the link points to.
mkdir -p build-bench build-san build-fuzz/corpus build-fuzz-cov build-consumer keep/inside
touch build-notes keep/inside/file
ln -s keep build-link
mk clean >/dev/null
for d in build build-bench build-san build-fuzz build-fuzz-cov build-consumer; do
  [[ ! -e $d ]] || fail "make clean left $d"
done
for f in build-notes build-link keep/inside/file Makefile CMakeLists.txt scripts/install-deps; do
  [[ -e $f ]] || fail "make clean removed $f"
done
echo "makefile_test: configure and clean do what they say"
