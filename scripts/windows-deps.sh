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
# documentation, so that CI (which starts from an empty build/) stays quick.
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

export PATH=$PATH
commonflags="-O2"
cmake_lib() { # cmake_lib SOURCE BUILD ARGS...: configure, build, install
  local src=$1 bld=$2; shift 2
  cmake -S "$src" -B "$bld" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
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

if lib expat; then
  src=$(fetch expat)
  # Debian's security fixes test "XML_DTD == 1", which its autotools build
  # defines; expat's CMake build defines XML_DTD empty: XML_DTD=1 on the
  # command line (the empty definition in expat_config.h then is skipped).
  sed -i 's/^#cmakedefine XML_DTD$/#ifndef XML_DTD\n#cmakedefine XML_DTD\n#endif/' "$src/expat/expat_config.h.cmake"
  cmake_lib "$src/expat" "$deps/build/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF \
    -DCMAKE_C_FLAGS=-DXML_DTD=1
  done_lib expat
fi

if lib lzma; then
  src=$(fetch xz-utils)
  bld=$deps/build/lzma
  cmake -S "$src" -B "$bld" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF >"$bld.log" 2>&1 \
    || { cat "$bld.log"; exit 1; }
  cmake --build "$bld" -j "$jobs" --target liblzma >>"$bld.log" 2>&1 || { tail -50 "$bld.log"; exit 1; }
  cmake --install "$bld" --component liblzma_Development >>"$bld.log" 2>&1 || { tail -50 "$bld.log"; exit 1; }
  done_lib lzma
fi

if lib bzip2; then
  # bzip2 has only a Makefile for its programs: the library is its seven files.
  src=$(fetch bzip2)
  bld=$deps/build/bzip2
  mkdir -p "$bld"
  for f in blocksort huffman crctable randtable compress decompress bzlib; do
    $host-gcc-posix -O2 -D_FILE_OFFSET_BITS=64 -c "$src/$f.c" -o "$bld/$f.o" &
  done
  wait
  rm -f "$prefix/lib/libbz2.a"
  $host-ar rcs "$prefix/lib/libbz2.a" "$bld"/*.o
  cp "$src/bzlib.h" "$prefix/include/"
  done_lib bzip2
fi

if lib zstd; then
  src=$(fetch libzstd)
  cmake_lib "$src/build/cmake" "$deps/build/zstd" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF \
    -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON -DZSTD_MULTITHREAD_SUPPORT=OFF
  done_lib zstd
fi

if lib libarchive; then
  # Reading only, and only what a listing comes in: no crypto library (an
  # encrypted ZIP member fails with libarchive's "Passphrase required for
  # this entry" before any decryption, on every platform), no XML or regex
  # library, no iconv, no ACLs or extended attributes, no programs or tests.
  # Its one test that runs a program (whether zlib was built with WINAPI
  # calling conventions; Debian's is not) is answered here, as a cross build
  # cannot run it.
  src=$(fetch libarchive)
  bld=$deps/build/libarchive
  cmake -S "$src" -B "$bld" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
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
fi

if lib gtest; then
  cmake_lib /usr/src/googletest "$deps/build/gtest" -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON -DBUILD_GMOCK=OFF
  done_lib gtest
fi

touch "$stamp"
echo "windows deps built in $((SECONDS - started)) s: $prefix"
