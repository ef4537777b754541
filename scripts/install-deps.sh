#!/usr/bin/env bash
# Installs the build and test tools from Debian's packages when missing.
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
[ -f /usr/lib/x86_64-linux-gnu/cmake/GTest/GTestConfig.cmake ] || [ -f /usr/lib/cmake/GTest/GTestConfig.cmake ] \
  || ls /usr/lib/*/cmake/GTest/GTestConfig.cmake >/dev/null 2>&1 || need+=(libgtest-dev)
command -v xz >/dev/null || need+=(xz-utils)
[ -f /usr/include/expat.h ] || need+=(libexpat1-dev)
# A second XML parser for the tests of the update datafile.
command -v xmllint >/dev/null || need+=(libxml2-utils)
[ -f /usr/include/archive.h ] || need+=(libarchive-dev)
# JSON for the -j report (header-only), and the tests' second parser and
# schema validator for it.
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
/usr/bin/python3 -c 'import jsonschema' 2>/dev/null || need+=(python3-jsonschema)
# The tests and the benchmark make and unpack archives with the usual tools.
command -v zip >/dev/null || need+=(zip)
command -v 7z >/dev/null || need+=(p7zip-full)
command -v bzip2 >/dev/null || need+=(bzip2)
command -v zstd >/dev/null || need+=(zstd)
command -v bsdtar >/dev/null || need+=(libarchive-tools)
# The Debian package: dpkg-shlibdeps (dpkg-dev) computes its dependencies,
# with file; gzip compresses its man page.
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v file >/dev/null || need+=(file)
command -v gzip >/dev/null || need+=(gzip)
# The fuzz targets: clang with libFuzzer and the sanitizer runtimes.
command -v clang++ >/dev/null || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
  || need+=(libclang-rt-14-dev)
updated=
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another install on the machine holds the package lock for a while: wait for it.
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  updated=1
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${need[@]}"
fi
# The browser the web page report's tests drive.
ROMDELTA_APT_UPDATED=$updated bash "$(dirname "$0")/install-browser.sh"
