#!/usr/bin/env bash
# Reference and packages: every man page formats without a warning, the
# example build gives the outputs its checksums expect, the install and the
# release packages (.tar.gz and .deb) hold exactly the programs, the man
# pages and the documents, the .deb passes lintian, and none of it leaves a
# file outside the folders that git ignores.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

ensure_packages man-db groff-base make coreutils tar dpkg-dev lintian

# Every program, as cmake/programs.cmake lists them in KIT_ALL_PROGRAMS: the
# release build makes them all.
read -r -a programs < <(sed -n 's/^set(KIT_ALL_PROGRAMS \([^)]*\))$/\1/p' cmake/programs.cmake) || true
if [ ${#programs[@]} -eq 0 ]; then
  echo "cmake/programs.cmake has no line set(KIT_ALL_PROGRAMS ...)"
  exit 1
fi
shopt -s nullglob
# The man pages of sections 5 and 7 (file formats, the overview), installed
# beside the programs' pages of section 1.
other_pages=(man/*.5 man/*.7)
failed=0

# The files that git does not know of and does not ignore; the step must
# not add any.
untracked() {
  if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git status --porcelain --untracked-files=all | sed -n 's/^?? //p' | sort
  fi
}
untracked_before=$(untracked)

# What an install holds, relative to its prefix, one path a line. $1 is the
# layout: "install" for `cmake --install` and the .tar.gz, "deb" for the
# .deb, whose man pages are compressed and whose documentation folder holds
# Debian's changelog and copyright file in place of LICENSE.
expected_files() {
  local layout=$1 program page profile suffix=
  [ "$layout" = deb ] && suffix=.gz
  for program in "${programs[@]}"; do
    echo "bin/$program"
    echo "share/man/man1/$program.1$suffix"
  done
  for page in "${other_pages[@]}"; do
    echo "share/man/man${page##*.}/$(basename "$page")$suffix"
  done
  for profile in profiles/*.toml; do
    echo "share/taito-f2-kit/profiles/$(basename "$profile")"
  done
  echo share/doc/taito-f2-kit/README.md
  if [ "$layout" = deb ]; then
    echo share/doc/taito-f2-kit/changelog.gz
    echo share/doc/taito-f2-kit/copyright
    echo share/lintian/overrides/taito-f2-kit
  else
    echo share/doc/taito-f2-kit/LICENSE
  fi
}

# Compares a listing (standard input) with the expected files of layout $2
# and fails on any difference; $1 names the listing. It runs at the end of
# a pipeline, so its callers record the failure.
compare_listing() {
  local difference
  if ! difference=$(diff <(expected_files "$2" | sort) <(sort) 2>&1); then
    echo "$1 does not hold what it should (< missing, > unexpected):"
    echo "$difference"
    return 1
  fi
}

echo "-- man pages"
for program in "${programs[@]}"; do
  [ -f "man/$program.1" ] || { echo "man page missing: man/$program.1"; failed=1; }
done
for page in man/*.1 "${other_pages[@]}"; do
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
make -C examples upright-check

echo "-- install"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/release --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f -o -type l) | sed 's|^\./||' | compare_listing "cmake --install" install || failed=1

echo "-- packages"
# CPack's default package folder, build/release/packages.
packages=build/release/packages
rm -rf "$packages"
cpack --config build/release/CPackConfig.cmake -G "TGZ;DEB"
archives=("$packages"/*.tar.gz)
debs=("$packages"/*.deb)
if [ ${#archives[@]} -ne 1 ] || [ ${#debs[@]} -ne 1 ]; then
  echo "expected one .tar.gz and one .deb in $packages"
  exit 1
fi
deb=${debs[0]}
# The archive holds one top folder named after the package; the .deb
# installs under /usr.
tar -tzf "${archives[0]}" | grep -v '/$' | sed 's|^[^/]*/||' | compare_listing "$(basename "${archives[0]}")" install || failed=1
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | compare_listing "$(basename "$deb")" deb || failed=1

# Asserts that field $1 of the .deb is $2.
expect_field() {
  local value
  value=$(dpkg-deb -f "$deb" "$1")
  if [ "$value" != "$2" ]; then
    echo "$(basename "$deb"): $1 is \"$value\", not \"$2\""
    failed=1
  fi
}
expect_field Package taito-f2-kit
expect_field Architecture "$(dpkg --print-architecture)"
# A new version needs its entry at the top of packaging/changelog.
expect_field Version "$(dpkg-parsechangelog -l packaging/changelog -S Version)"

echo "-- lintian"
lintian --fail-on warning,error "$deb" || failed=1

echo "-- files outside the ignored folders"
added=$(comm -13 <(echo "$untracked_before") <(untracked))
if [ -n "$added" ]; then
  echo "These files are neither tracked nor ignored by git:"
  echo "$added"
  failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "reference check failed"
  exit 1
fi
echo "reference check passed"
