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

# The JSON library is header-only and the same for every target: the cross
# build uses Debian's installed headers (nlohmann-json3-dev, which
# scripts/install-windows-tools.sh installs), copied into the build tree so
# that the host's /usr/include, which holds the host C library's headers,
# never joins the cross compiler's include path.
find_path(ROMDELTA_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${ROMDELTA_NLOHMANN_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/json-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/json-include)
