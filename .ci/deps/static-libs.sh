#!/usr/bin/env bash
# Builds the static libraries that a statically linked build of TARGET needs
# and Debian does not ship, from Debian's own source packages, into
# build/deps/TARGET (lib/ and include/), where cmake/dependencies.cmake looks
# for them. Does nothing when they are built already.
#
#   .ci/deps/static-libs.sh TARGET
#
#   native               libspng (zlib: Debian's libz.a, zlib1g-dev)
#   x86_64-w64-mingw32   libspng (zlib: Debian's libz-mingw-w64-dev)
#   s390x-linux-gnu      libspng and zlib
#   i686-linux-gnu       libspng and zlib
#
# and pugixml for the three cross targets (natively, Debian's libpugixml.a).
#
# The compilers are those of the kit's own toolchain files. The sources are
# fetched with apt-get source through an apt setup of its own under
# build/deps/apt: deb-src entries made from this machine's apt sources, so
# that the machine's apt configuration stays as it is. A rebuild after a
# change here: remove build/deps/TARGET.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

target=${1:?usage: .ci/deps/static-libs.sh native|x86_64-w64-mingw32|s390x-linux-gnu|i686-linux-gnu}
deps=$PWD/build/deps
prefix=$deps/$target
stamp=$prefix/.built
# Unused functions can then be dropped from a program (--gc-sections).
cflags="-ffunction-sections -fdata-sections"
spng_options=()
case "$target" in
  native) toolchain='' zlib_from_source=no ;;
  x86_64-w64-mingw32) toolchain=$PWD/cmake/$target.cmake zlib_from_source=no ;;
  s390x-linux-gnu) toolchain=$PWD/cmake/$target.cmake zlib_from_source=yes ;;
  i686-linux-gnu)
    toolchain=$PWD/cmake/$target.cmake zlib_from_source=yes
    # 64-bit file offsets, as in the kit's own i686 build (zlib's
    # interface has offsets). libspng's SSE filters are left out: GCC's x86
    # intrinsics headers do not compile for a 32-bit target without SSE2,
    # which is beyond i686's baseline.
    cflags+=" -D_FILE_OFFSET_BITS=64"
    spng_options=(-DENABLE_OPT=OFF) ;;
  *)
    echo "unknown target: $target"
    exit 2 ;;
esac
# The stamp's first line says how the libraries were built; a change of
# this script's flags builds them again.
recipe="flags: $cflags ${spng_options[*]}"
[ "$target" = native ] || recipe+=" pugixml"
[ ! -f "$stamp" ] || [ "$(head -n 1 "$stamp")" != "$recipe" ] || exit 0
ensure_packages dpkg-dev cmake ninja-build make

apt_dir=$deps/apt

# Runs an apt command with the private setup of $apt_dir.
apt_private() {
  local command=$1
  shift
  "$command" -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
    -o APT::Sandbox::User="$(id -un)" "$@"
}

# Writes deb-src entries for every deb entry of the machine's apt sources,
# in both of apt's formats, and reads the source indexes (once).
prepare_apt() {
  [ ! -f "$apt_dir/.updated" ] || return 0
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # A stanza is kept when its Types has deb and it is not disabled;
    # its Types becomes deb-src, every other field stays.
    awk '
      function flush() {
        if (keep && !disabled) printf "%s\n", stanza
        stanza = ""; keep = 0; disabled = 0
      }
      /^[ \t]*$/ { flush(); next }
      tolower($1) == "types:" {
        if ($0 ~ /[ \t]deb([ \t]|$)/) keep = 1
        stanza = stanza "Types: deb-src\n"
        next
      }
      tolower($1) == "enabled:" && tolower($2) == "no" { disabled = 1 }
      { stanza = stanza $0 "\n" }
      END { flush() }' "$file"
  done >"$apt_dir/sources.list.d/deb-src.sources"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[ \t]*deb[ \t]/deb-src /p' "$file"
  done >"$apt_dir/sources.list.d/deb-src.list"
  apt_private apt-get update >"$apt_dir/update.log" 2>&1 || {
    cat "$apt_dir/update.log"
    echo "apt-get update of the source indexes failed"
    return 1
  }
  touch "$apt_dir/.updated"
}

# Unpacks Debian's source package $1 into build/deps/src/$1 (once): the
# newest version whose files the archive serves, as a security update's
# source may be missing where its binaries are not.
fetch_source() {
  local package=$1 dir=$deps/src/$1 work version
  [ ! -f "$dir/.kit-version" ] || return 0
  prepare_apt
  work=$deps/src/$package.fetch
  rm -rf "$dir" "$work"
  mkdir -p "$work"
  for version in $(apt_private apt-cache madison "$package" | awk -F'|' '{ gsub(/ /, "", $2); print $2 }' |
                   sort -u | sort -rV); do
    if (cd "$work" && apt_private apt-get source "$package=$version") >"$work.log" 2>&1; then
      mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d)" "$dir"
      echo "$version" >"$dir/.kit-version"
      rm -rf "$work" "$work.log"
      return 0
    fi
    rm -rf "${work:?}"/*
  done
  [ ! -f "$work.log" ] || cat "$work.log"
  echo "could not fetch Debian's source package $package"
  return 1
}

# Runs a build step with its output in a log, shown when the step fails.
logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    tail -n 40 "$log"
    echo "failed: $* (whole log: $log)"
    return 1
  }
}

work=$deps/build/$target
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/lib" "$prefix/include"
echo "Building static libraries for $target in build/deps/$target (those Debian ships no static build of, linked into the programs so that they run on their own)"

spng_zlib=()
if [ "$zlib_from_source" = yes ]; then
  fetch_source zlib
  # zlib's own configure, out of its source folder, static only; position-
  # independent like the rest, since Debian's compilers make PIE programs.
  mkdir -p "$work/zlib"
  (
    cd "$work/zlib"
    export CHOST=$target CFLAGS="-O2 -fPIC $cflags"
    logged "$work/zlib.log" "$deps/src/zlib/configure" --static --prefix="$prefix"
    logged "$work/zlib-make.log" make -j"$(nproc)" install
  )
  spng_zlib=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")
elif [ "$target" = x86_64-w64-mingw32 ]; then
  spng_zlib=(-DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a)
fi

# libspng's own CMake build. Its static library's include folder is set on
# the shared library's target, so the build is configured with both, and
# only the static one (spng_static, which defines SPNG_STATIC) is built.
fetch_source libspng
CFLAGS=$cflags logged "$work/spng-configure.log" cmake -S "$deps/src/libspng" -B "$work/spng" -G Ninja \
  ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DSPNG_SHARED=ON -DSPNG_STATIC=ON -DBUILD_EXAMPLES=OFF "${spng_zlib[@]}" "${spng_options[@]}"
logged "$work/spng-build.log" cmake --build "$work/spng" --target spng_static
cp "$work/spng/libspng_static.a" "$prefix/lib/"
cp "$deps/src/libspng/spng/spng.h" "$prefix/include/"

# pugixml's own CMake build, static only, for the cross targets.
if [ "$target" != native ]; then
  fetch_source pugixml
  CXXFLAGS=$cflags logged "$work/pugixml-configure.log" cmake -S "$deps/src/pugixml" -B "$work/pugixml" -G Ninja \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
  logged "$work/pugixml-build.log" cmake --build "$work/pugixml" --target pugixml-static
  cp "$work/pugixml/libpugixml.a" "$prefix/lib/"
  cp "$deps/src/pugixml/src/pugixml.hpp" "$deps/src/pugixml/src/pugiconfig.hpp" "$prefix/include/"
fi

printf '%s\nlibspng %s\n' "$recipe" "$(cat "$deps/src/libspng/.kit-version")" >"$stamp"
[ "$zlib_from_source" = no ] || printf 'zlib %s\n' "$(cat "$deps/src/zlib/.kit-version")" >>"$stamp"
