#!/usr/bin/env bash
# Installs the tools of the Windows cross build from Debian's packages when
# missing: MinGW-w64 with POSIX threads (std::thread needs them), its zlib,
# wine to run the tests, dpkg-dev to unpack the dependencies' source packages,
# groff to turn the manual into plain text for the package, and the JSON
# library, header-only and the same for every target, whose Debian headers
# the cross build copies (cmake/windows-libraries.cmake).
# Wine's recommended packages (fonts, sound, graphics) are not needed for
# console programs and are left out.
set -euo pipefail
need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
[ -f /usr/x86_64-w64-mingw32/include/zlib.h ] || need+=(libz-mingw-w64-dev)
command -v wine >/dev/null || need+=(wine)
command -v wine64 >/dev/null || [ -x /usr/lib/wine/wine64 ] || need+=(wine64)
command -v dpkg-source >/dev/null || need+=(dpkg-dev)
command -v groff >/dev/null || need+=(groff-base)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
command -v cmake >/dev/null || need+=(cmake)
command -v make >/dev/null || need+=(make)
# The libraries' builds (scripts/windows-deps.sh).
command -v ninja >/dev/null || need+=(ninja-build)
# Unpacking the source packages: their tarballs are gzip, xz or bzip2.
command -v xz >/dev/null || need+=(xz-utils)
command -v bzip2 >/dev/null || need+=(bzip2)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another install on the machine holds the package lock for a while: wait for it.
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${need[@]}"
fi
