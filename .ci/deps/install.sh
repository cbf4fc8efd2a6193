#!/usr/bin/env bash
# Installs what the named builds need and builds the static libraries that
# Debian does not ship; quiet when all is there already.
#
#   .ci/deps/install.sh BUILD...      BUILD: native s390x windows i686 all
#
# native is every build of this machine (the presets default, asan and
# release); the others are the cross builds of the same names. Debian
# packages come from apt-get (as root, or through sudo). libspng, which
# Debian ships as a shared library only, is built static from Debian's
# source package into build/deps/TARGET for the builds that link statically:
# the release build and the three cross builds (see static-libs.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

usage="usage: .ci/deps/install.sh native|s390x|windows|i686|all..."
[ $# -gt 0 ] || { echo "$usage"; exit 2; }

# What every build needs: the build tools, GoogleTest's sources, the
# header-only libraries (their headers in /usr/include serve every build),
# dpkg-source, which unpacks the source packages, and ccache, which every
# build compiles through (see CMakeLists.txt).
packages=(cmake ninja-build make ccache googletest libcli11-dev libtomlplusplus-dev nlohmann-json3-dev dpkg-dev)
builds=("$@")
[[ " ${builds[*]} " != *" all "* ]] || builds=(native s390x windows i686)
targets=()
for build in "${builds[@]}"; do
  case "$build" in
    native)
      packages+=(g++ libspng-dev zlib1g-dev libpugixml-dev)
      targets+=(native) ;;
    s390x)
      packages+=(g++-s390x-linux-gnu qemu-user)
      targets+=(s390x-linux-gnu) ;;
    windows)
      packages+=(g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev)
      targets+=(x86_64-w64-mingw32) ;;
    i686)
      # qemu-i386 runs the tests where the kernel cannot run 32-bit programs.
      packages+=(g++-i686-linux-gnu qemu-user)
      targets+=(i686-linux-gnu) ;;
    *)
      echo "$usage"
      exit 2 ;;
  esac
done

ensure_packages "${packages[@]}"
for target in "${targets[@]}"; do
  bash .ci/deps/static-libs.sh "$target"
done
