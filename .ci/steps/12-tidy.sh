#!/usr/bin/env bash
# clang-tidy's bugprone and performance checks (.clang-tidy) on every C++
# source of the product, the shared libraries of common/ and the programs'
# folders, with the compile commands of the default build; any finding fails
# the step. The files are checked in parallel, one clang-tidy each.
#
#   .ci/steps/12-tidy.sh   (KIT_BUILD names another build folder, configured
#                           with CMAKE_EXPORT_COMPILE_COMMANDS=ON)
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

ensure_packages clang-tidy

build=$(realpath "${KIT_BUILD:-build/default}")
database=$build/compile_commands.json
if [ ! -f "$database" ]; then
  echo "No $database: configure the default preset first (it exports the compile commands)."
  exit 1
fi

# The product's sources that the build compiles: the tests, the fuzz targets
# and the benchmark are left to the compiler's warnings.
folders='common|chipark|blitark|runark|twinark|fieldark|viewark|weavark|packark|scenark|objark|showark'
mapfile -t sources < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$database" |
  grep -E "^$PWD/($folders)/.*\.cpp$" | sort -u | while read -r file; do
    # A build made before a file's removal still names it.
    [ ! -f "$file" ] || echo "$file"
  done)
if [ ${#sources[@]} -eq 0 ]; then
  echo "$database holds no source of the product."
  exit 1
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
echo "clang-tidy on ${#sources[@]} files"
status=0
# Each file's findings go to a log of its own, so that parallel runs do not
# mix their lines; the child shell's $1 to $3 are the build, the file and
# the logs' folder. The compile commands are GCC's, whose warning options
# clang does not all know (-Wno-error=restrict): those are passed over.
# shellcheck disable=SC2016
printf '%s\0' "${sources[@]}" | xargs -0 -P "$(nproc)" -I{} \
  sh -c 'clang-tidy -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option "$2" >"$3/$(echo "$2" | tr / _).log" 2>&1' tidy "$build" {} "$logs" ||
  status=1
# The findings alone, without clang-tidy's counts of the warnings it hid.
cat "$logs"/*.log | grep -v -E '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' || true
if [ "$status" -ne 0 ]; then
  echo "clang-tidy found the problems above"
  exit 1
fi
echo "clang-tidy found nothing"
