# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, so
# that std::thread works) and the static libraries that scripts/windows-deps.sh
# builds into build/windows-deps/prefix. Everything links statically: the
# exe runs without MinGW's runtime DLLs beside it. The windows preset runs
# the programs built here (the tests) under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ROMDELTA_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ROMDELTA_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ROMDELTA_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${ROMDELTA_MINGW_HOST}-windres)
set(CMAKE_AR ${ROMDELTA_MINGW_HOST}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ROMDELTA_MINGW_HOST}-ranlib CACHE FILEPATH "")

get_filename_component(ROMDELTA_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${ROMDELTA_MINGW_HOST} ${ROMDELTA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Debian's MinGW zlib comes as libz.a and libz.dll.a, and find_library
# takes the import library first: name the static one.
set(ZLIB_LIBRARY /usr/${ROMDELTA_MINGW_HOST}/lib/libz.a CACHE FILEPATH "static zlib")
set(ZLIB_INCLUDE_DIR /usr/${ROMDELTA_MINGW_HOST}/include CACHE PATH "zlib headers")

# The libraries are static: their headers must not declare DLL imports.
add_compile_definitions(XML_STATIC LIBARCHIVE_STATIC LZMA_API_STATIC)
# 64-bit off_t and st_size: a listing of 2 GiB or more is mapped like any other.
add_compile_definitions(_FILE_OFFSET_BITS=64)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

