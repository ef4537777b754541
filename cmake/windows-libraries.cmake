# The Windows build links libarchive statically (scripts/windows-deps.sh
# builds it into build/windows-deps/prefix): a static library does not name
# the libraries it uses, so they are added to the imported target here, once,
# before any folder links it. Included by the top-level CMakeLists.txt
# before the sources when building for Windows.
find_package(LibArchive REQUIRED)
find_package(ZLIB REQUIRED)
find_library(ROMDELTA_LZMA_LIBRARY NAMES liblzma.a REQUIRED)
find_library(ROMDELTA_BZIP2_LIBRARY NAMES libbz2.a REQUIRED)
find_library(ROMDELTA_ZSTD_LIBRARY NAMES libzstd.a REQUIRED)
set_property(TARGET LibArchive::LibArchive APPEND PROPERTY INTERFACE_LINK_LIBRARIES
  ${ROMDELTA_LZMA_LIBRARY} ${ROMDELTA_BZIP2_LIBRARY} ${ROMDELTA_ZSTD_LIBRARY} ZLIB::ZLIB bcrypt)
