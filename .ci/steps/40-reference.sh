#!/usr/bin/env bash
# Reference and packages: every man page formats without a warning, the
# example build gives the outputs its checksums expect, and the install and
# the release packages (.tar.gz and .deb) hold exactly the programs, the man
# pages, README.md and LICENSE.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

ensure_packages man-db groff-base make coreutils tar dpkg-dev

programs=(chipark blitark runark twinark fieldark)
failed=0

# What an install holds, relative to its prefix, one path a line, sorted.
expected_files() {
  local program
  for program in "${programs[@]}"; do
    echo "bin/$program"
    echo "share/man/man1/$program.1"
  done
  echo share/man/man7/taito-f2-kit.7
  echo share/doc/taito-f2-kit/README.md
  echo share/doc/taito-f2-kit/LICENSE
}

# Compares a listing (standard input) with the expected files and fails on
# any difference; $1 names the listing. It runs at the end of a pipeline,
# so its callers record the failure.
compare_listing() {
  local difference
  if ! difference=$(diff <(expected_files | sort) <(sort) 2>&1); then
    echo "$1 does not hold what it should (< missing, > unexpected):"
    echo "$difference"
    return 1
  fi
}

echo "-- man pages"
for page in "${programs[@]/#/man/}"; do
  [ -f "$page.1" ] || { echo "man page missing: $page.1"; failed=1; }
done
for page in man/*.1 man/*.7; do
  warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null) || warnings="man failed on $page: $warnings"
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    failed=1
  fi
done

echo "-- release build"
cmake --preset release
cmake --build build/release

echo "-- example build"
make -C examples clean
make -C examples check

echo "-- install"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/release --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f -o -type l) | sed 's|^\./||' | compare_listing "cmake --install" || failed=1

echo "-- packages"
packages=build/release/packages
rm -rf "$packages"
cpack --config build/release/CPackConfig.cmake -G "TGZ;DEB" -B "$packages"
archives=("$packages"/*.tar.gz)
debs=("$packages"/*.deb)
if [ ${#archives[@]} -ne 1 ] || [ ${#debs[@]} -ne 1 ] || [ ! -f "${archives[0]}" ] || [ ! -f "${debs[0]}" ]; then
  echo "expected one .tar.gz and one .deb in $packages"
  exit 1
fi
# The archive holds one top folder named after the package; the .deb
# installs under /usr.
tar -tzf "${archives[0]}" | grep -v '/$' | sed 's|^[^/]*/||' | compare_listing "$(basename "${archives[0]}")" || failed=1
dpkg-deb --fsys-tarfile "${debs[0]}" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | compare_listing "$(basename "${debs[0]}")" || failed=1
[ "$(dpkg-deb -f "${debs[0]}" Package)" = taito-f2-kit ] || { echo "${debs[0]}: wrong package name"; failed=1; }

if [ "$failed" -ne 0 ]; then
  echo "reference check failed"
  exit 1
fi
echo "reference check passed"
