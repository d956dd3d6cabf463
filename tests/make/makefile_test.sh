#!/usr/bin/env bash
# The Makefile's configure, test-kernel, install, uninstall and clean, run on
# a stand-in project:
#   makefile_test.sh MAKEFILE
# configure follows BUILD_TYPE (and runs CMake only when that changes);
# test-kernel builds and runs the kernel tests alone, failing with them;
# install puts the files under PREFIX and DESTDIR, uninstall takes them away;
# clean removes the build folders and nothing else.
set -euo pipefail
makefile=$(realpath "$1")
# shellcheck source=../../scripts/lib.sh
. "$(dirname "$(realpath "$0")")/../../scripts/lib.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
# Run from `make test BUILD_TYPE=...`, the outer make's variables, flags and job
# server are in the environment: the make under test sees none of them.
mk() { env -i PATH="$PATH" HOME="${HOME:-/}" make "$@"; }

cp "$makefile" Makefile
mkdir scripts
printf '#!/bin/sh\n' >scripts/install-deps
chmod +x scripts/install-deps
# The kernel tests: a script that notes its arguments and exits with the status
# in kernel_status. Everything else the build makes leaves built-all behind.
cat >CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(stand_in LANGUAGES NONE)
add_custom_target(everything ALL COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/built-all)
add_custom_target(quarn_kernel_tests COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/kernel_tests
  ${CMAKE_BINARY_DIR}/tests/kernel/quarn_kernel_tests)
install(FILES ${CMAKE_SOURCE_DIR}/installed.txt DESTINATION share/stand_in)
CMAKE
printf '#!/bin/sh\necho "$*" >"$(dirname "$0")/args"\nexit $(cat %s/kernel_status)\n' "$tmp" >kernel_tests
chmod +x kernel_tests
echo installed >installed.txt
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

# test-kernel: the status the kernel tests end with, and make's.
while read -r status want; do
  echo "$status" >kernel_status
  rm -f build/built-all build/tests/kernel/args
  got=0
  mk test-kernel >/dev/null 2>&1 || got=$?
  [[ $got == "$want" ]] || fail "make test-kernel with tests ending $status: status $got, want $want"
  [[ $(cat build/tests/kernel/args 2>/dev/null) == --gtest_brief=1 ]] || fail "make test-kernel did not run the kernel tests"
  [[ ! -e build/built-all ]] || fail "make test-kernel built more than the kernel tests"
done <<'ROWS'
0 0
1 2
ROWS

# install, then uninstall: each row gives the variables of both and where the
# file must land. The manifest notes paths without DESTDIR: the file of
# another install there stays.
other=$tmp/real/share/stand_in/installed.txt
mkdir -p "${other%/*}" && echo other >"$other"
while IFS='|' read -r vars path; do
  vars=${vars//@/$tmp} path=${path//@/$tmp}
  # shellcheck disable=SC2086
  mk install $vars >/dev/null
  [[ -f $path ]] || fail "make install $vars: no $path"
  # shellcheck disable=SC2086
  mk uninstall $vars >/dev/null
  [[ ! -e $path ]] || fail "make uninstall $vars left $path"
  [[ -f $other ]] || fail "make uninstall $vars removed $other"
done <<'ROWS'
PREFIX=@/prefix|@/prefix/share/stand_in/installed.txt
PREFIX=@/real DESTDIR=@/stage|@/stage@/real/share/stand_in/installed.txt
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
echo "makefile_test: configure, test-kernel, install, uninstall and clean do what they say"
