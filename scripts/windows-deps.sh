#!/usr/bin/env bash
# Builds the static libraries romdelta.exe links for MinGW-w64 into
# build/windows-deps/prefix, once: later runs find the stamp and return.
#
# The sources are Debian's own source packages of the archive and suite the
# machine's apt already uses, fetched through a private apt configuration
# (its own sources list, package lists and cache under build/windows-deps/apt)
# so the machine's own apt sources stay as they are. zlib comes from Debian's
# libz-mingw-w64-dev. GoogleTest is built from Debian's libgtest-dev sources.
#
# Each library is built as its static library alone: no programs, tests or
# documentation, so that CI (which starts from an empty build/) stays quick;
# with Ninja, whose configure checks (libarchive has about 270, each
# a program compiled and linked) run about a third faster than with make.
# The sources are fetched side by side, and the libraries that need no other
# are built side by side before libarchive, which needs the compression ones.
#
# The finished libraries are also kept outside the checkout, in
# ${ROMDELTA_CACHE:-$HOME/.cache/romdelta}/windows-deps/KEY, where KEY sums
# up the versions of the source packages the lists offer, of the MinGW-w64
# compiler, its zlib and GoogleTest, and this script and the toolchain file:
# a later run (another checkout on the same machine) copies them from there,
# and a changed package or recipe builds them anew. ROMDELTA_CACHE=none
# leaves the cache alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build/windows-deps
prefix=$deps/prefix
stamp=$prefix/.complete-v1
[ -f "$stamp" ] && exit 0
jobs=${ROMDELTA_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6
host=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# The private apt configuration: a deb-src line for every deb line of the
# machine's sources (one-line lists and deb822 .sources files alike).
apt=$deps/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$deps/src"
{
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ ! -f "$f" ] || awk '{ sub(/#.*/, "") }
      $1 == "deb" { opts = ""; i = 2
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ }; opts = opts " " $i; i++ }
        line = "deb-src" opts; for (; i <= NF; i++) line = line " " $i; print line }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ ! -f "$f" ] || awk -v RS= '{
        types = uris = suites = comps = signed = ""; enabled = "yes"
        n = split($0, ls, "\n")
        for (j = 1; j <= n; j++) {
          l = ls[j]; if (l ~ /^#/ || l !~ /:/) continue
          k = tolower(substr(l, 1, index(l, ":") - 1)); v = substr(l, index(l, ":") + 1)
          gsub(/^[ \t]+|[ \t]+$/, "", v)
          if (k == "types") types = v; else if (k == "uris") uris = v
          else if (k == "suites") suites = v; else if (k == "components") comps = v
          else if (k == "signed-by") signed = v; else if (k == "enabled") enabled = v
        }
        if (enabled == "no" || (" " types " ") !~ / deb /) next
        opts = signed == "" ? "" : " [signed-by=" signed "]"
        nu = split(uris, u, " "); ns = split(suites, s, " ")
        for (a = 1; a <= nu; a++) for (b = 1; b <= ns; b++) print "deb-src" opts " " u[a] " " s[b] " " comps
      }' "$f"
  done
} | grep -i debian | awk '!seen[$0]++' >"$apt/sources.list"
[ -s "$apt/sources.list" ] || { echo "no Debian archive in the machine's apt sources" >&2; exit 1; }
aptopts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
         -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Get::Only-Source=true
         -o Debug::NoLocking=true)
if [ ! -f "$apt/updated" ]; then
  apt-get "${aptopts[@]}" update -qq
  touch "$apt/updated"
fi

# fetch PACKAGE: unpacks Debian's source package into build/windows-deps/src
# and prints its folder. The newest version in the lists comes first; when
# the archive cannot serve it (a security update whose files are not on the
# mirror), the next older one.
fetch() {
  local dir version
  dir=$(ls -d "$deps/src/$1"-*/ 2>/dev/null | head -n 1 || true)
  if [ -z "$dir" ]; then
    for version in $(apt-cache "${aptopts[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -u -r -V); do
      if (cd "$deps/src" && apt-get "${aptopts[@]}" source -qq "$1=$version" >"$deps/src/$1.log" 2>&1); then
        break
      fi
    done
    dir=$(ls -d "$deps/src/$1"-*/ 2>/dev/null | head -n 1 || true)
    [ -n "$dir" ] || { cat "$deps/src/$1.log" >&2; exit 1; }
  fi
  echo "${dir%/}"
}

# The cache entry these lists, tools and recipe give.
cache=${ROMDELTA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/romdelta}
key=$({
  for p in expat xz-utils bzip2 libzstd libarchive; do
    echo "$p $(apt-cache "${aptopts[@]}" showsrc "$p" | sed -n 's/^Version: //p' | sort -u -V | tr '\n' ' ')"
  done
  dpkg-query -W -f='${Package} ${Version}\n' libgtest-dev libz-mingw-w64-dev g++-mingw-w64-x86-64-posix \
    mingw-w64-x86-64-dev cmake 2>/dev/null || true
  cat "$root/scripts/windows-deps.sh" "$toolchain"
} | sha256sum | cut -c 1-16)
cached=$cache/windows-deps/$key
if [ "$cache" != none ] && [ -f "$cached/.complete-v1" ]; then
  rm -rf "$prefix"
  cp -a "$cached" "$prefix"
  sed -i "s|@PREFIX@|$prefix|g" "$prefix"/lib/pkgconfig/*.pc 2>/dev/null || true
  echo "windows deps copied from $cached"
  exit 0
fi

export PATH=$PATH
commonflags="-O2"
cmake_lib() { # cmake_lib SOURCE BUILD ARGS...: configure, build, install
  local src=$1 bld=$2; shift 2
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$bld.log" 2>&1 || { cat "$bld.log"; exit 1; }
  cmake --build "$bld" -j "$jobs" >>"$bld.log" 2>&1 || { tail -50 "$bld.log"; exit 1; }
  cmake --install "$bld" >>"$bld.log" 2>&1 || { tail -50 "$bld.log"; exit 1; }
}
mkdir -p "$prefix/lib" "$prefix/include" "$deps/build"

# lib NAME: true when NAME still has to be built (each has its own stamp so
# that a run cut short resumes where it stopped).
lib() { [ ! -f "$deps/build/$1.done" ]; }
done_lib() { touch "$deps/build/$1.done"; }
started=$SECONDS

# side_by_side FUNCTION...: runs each in the background, waits for them all
# and fails when one failed.
side_by_side() {
  local f pids=() failed=0
  for f in "$@"; do
    "$f" &
    pids+=($!)
  done
  for f in "${pids[@]}"; do
    wait "$f" || failed=1
  done
  return $failed
}

build_expat() {
  lib expat || return 0
  local src
  src=$(fetch expat)
  # Debian's security fixes test "XML_DTD == 1", which its autotools build
  # defines; expat's CMake build defines XML_DTD empty: XML_DTD=1 on the
  # command line (the empty definition in expat_config.h then is skipped).
  sed -i 's/^#cmakedefine XML_DTD$/#ifndef XML_DTD\n#cmakedefine XML_DTD\n#endif/' "$src/expat/expat_config.h.cmake"
  cmake_lib "$src/expat" "$deps/build/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF \
    -DCMAKE_C_FLAGS=-DXML_DTD=1
  done_lib expat
}

build_lzma() {
  lib lzma || return 0
  local src bld=$deps/build/lzma
  src=$(fetch xz-utils)
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF >"$bld.log" 2>&1 \
    || { cat "$bld.log"; exit 1; }
  cmake --build "$bld" -j "$jobs" --target liblzma >>"$bld.log" 2>&1 || { tail -50 "$bld.log"; exit 1; }
  cmake --install "$bld" --component liblzma_Development >>"$bld.log" 2>&1 || { tail -50 "$bld.log"; exit 1; }
  done_lib lzma
}

build_bzip2() {
  lib bzip2 || return 0
  # bzip2 has only a Makefile for its programs: the library is its seven files.
  local src bld=$deps/build/bzip2 f
  src=$(fetch bzip2)
  mkdir -p "$bld"
  for f in blocksort huffman crctable randtable compress decompress bzlib; do
    $host-gcc-posix -O2 -D_FILE_OFFSET_BITS=64 -c "$src/$f.c" -o "$bld/$f.o"
  done
  rm -f "$prefix/lib/libbz2.a"
  $host-ar rcs "$prefix/lib/libbz2.a" "$bld"/*.o
  cp "$src/bzlib.h" "$prefix/include/"
  done_lib bzip2
}

build_zstd() {
  lib zstd || return 0
  local src
  src=$(fetch libzstd)
  cmake_lib "$src/build/cmake" "$deps/build/zstd" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF \
    -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON -DZSTD_MULTITHREAD_SUPPORT=OFF
  done_lib zstd
}

build_libarchive() {
  lib libarchive || return 0
  # Reading only, and only what a listing comes in: no crypto library (an
  # encrypted ZIP member fails with libarchive's "Passphrase required for
  # this entry" before any decryption, on every platform), no XML or regex
  # library, no iconv, no ACLs or extended attributes, no programs or tests.
  # Its one test that runs a program (whether zlib was built with WINAPI
  # calling conventions; Debian's is not) is answered here, as a cross build
  # cannot run it.
  local src bld=$deps/build/libarchive
  src=$(fetch libarchive)
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_OPENSSL=OFF -DENABLE_CNG=OFF \
    -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF \
    -DENABLE_PCREPOSIX=OFF -DENABLE_LIBGCC=OFF -DENABLE_ICONV=OFF -DENABLE_ACL=OFF -DENABLE_XATTR=OFF \
    -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF -DENABLE_WERROR=OFF \
    -DPOSIX_REGEX_LIB=NONE -DENABLE_LZMA=ON -DENABLE_ZSTD=ON -DENABLE_ZLIB=ON -DENABLE_BZip2=ON -DLZMA_API_STATIC=ON \
    -DZLIB_WINAPI=OFF -DZLIB_WINAPI_WITH_LIB=/usr/$host/lib/libz.a \
    >"$bld.log" 2>&1 || { cat "$bld.log"; exit 1; }
  cmake --build "$bld" -j "$jobs" --target archive_static >>"$bld.log" 2>&1 || { tail -50 "$bld.log"; exit 1; }
  cp "$bld/libarchive/libarchive_static.a" "$prefix/lib/libarchive.a"
  cp "$src/libarchive/archive.h" "$src/libarchive/archive_entry.h" "$prefix/include/"
  done_lib libarchive
}

build_gtest() {
  lib gtest || return 0
  cmake_lib /usr/src/googletest "$deps/build/gtest" -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON -DBUILD_GMOCK=OFF
  done_lib gtest
}

# The sources first, side by side (each waits on the network); then expat,
# GoogleTest and the compression libraries side by side (most of each
# build is its configure step, one process), then libarchive, which needs
# the compression libraries to configure.
fetch_expat() { fetch expat >/dev/null; }
fetch_xz() { fetch xz-utils >/dev/null; }
fetch_bzip2() { fetch bzip2 >/dev/null; }
fetch_zstd() { fetch libzstd >/dev/null; }
fetch_libarchive() { fetch libarchive >/dev/null; }
side_by_side fetch_expat fetch_xz fetch_bzip2 fetch_zstd fetch_libarchive
compression_then_archive() {
  side_by_side build_lzma build_bzip2 build_zstd
  build_libarchive
}
side_by_side build_expat build_gtest compression_then_archive

touch "$stamp"
echo "windows deps built in $((SECONDS - started)) s: $prefix"

# Into the cache, whole or not at all; the pkg-config files name the prefix
# they were installed to, which the copy above puts back.
if [ "$cache" != none ] && mkdir -p "$cache/windows-deps" 2>/dev/null; then
  part=$(mktemp -d "$cache/windows-deps/.part.XXXXXX")
  cp -a "$prefix/." "$part/"
  sed -i "s|$prefix|@PREFIX@|g" "$part"/lib/pkgconfig/*.pc 2>/dev/null || true
  rm -rf "$cached"
  mv "$part" "$cached" && echo "windows deps kept in $cached" || rm -rf "$part"
fi
