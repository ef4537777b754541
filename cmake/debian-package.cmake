# The Linux build's install rules and its Debian package, included by the
# top-level CMakeLists.txt when not building for Windows.
#
# `cmake --install` and the package install the same files: the program,
# the man page (compressed at build time, as Debian keeps man pages), the
# README and the JSON report's schema, the copyright file, and the bash
# completion. `cmake --build build/release --target package` makes
# romdelta_<version>_amd64.deb with CPack's DEB generator; its
# dependencies are computed from the program's shared libraries
# (dpkg-shlibdeps, Debian's dpkg-dev).
include(GNUInstallDirs)

find_program(ROMDELTA_GZIP gzip REQUIRED)
set(ROMDELTA_MANUAL_GZ ${CMAKE_CURRENT_BINARY_DIR}/romdelta.1.gz)
add_custom_command(OUTPUT ${ROMDELTA_MANUAL_GZ}
  COMMAND sh -c "'${ROMDELTA_GZIP}' -9n -c '${PROJECT_SOURCE_DIR}/docs/romdelta.1' > '${ROMDELTA_MANUAL_GZ}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/romdelta.1
  COMMENT "Compressed man page"
  VERBATIM)
add_custom_target(romdelta_manual_gz ALL DEPENDS ${ROMDELTA_MANUAL_GZ})

install(TARGETS romdelta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ROMDELTA_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md docs/report.schema.json docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES scripts/romdelta.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME romdelta)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME romdelta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Romdelta developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "what changed between two ROM-set listings, for arcade ROM collectors")
set(CPACK_PACKAGE_DESCRIPTION
  "Romdelta compares the ROM-set listings of two emulator releases (listinfo\ntext or XML, plain, compressed or in an archive, or whole packs of them) and\nwrites what a collector has to do: the ZIPs to rebuild, the ROMs to get, the\ngames renamed, removed and added.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_CURRENT_BINARY_DIR})
include(CPack)
