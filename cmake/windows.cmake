# The Windows build's own parts, included by the top-level CMakeLists.txt
# when building for Windows: the application manifest (UTF-8 active code
# page) linked into romdelta.exe, and the package romdelta-<version>-win64.zip
# with romdelta.exe, README.txt and the manual as plain text (made from
# docs/romdelta.1 with groff at build time), both texts with Windows line ends.
enable_language(RC)
target_sources(romdelta PRIVATE ${PROJECT_SOURCE_DIR}/src/app/windows/romdelta.rc)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/app/windows/romdelta.rc PROPERTIES
  OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/src/app/windows/romdelta.exe.manifest)

find_program(ROMDELTA_GROFF groff REQUIRED)
set(ROMDELTA_MANUAL_TEXT ${CMAKE_CURRENT_BINARY_DIR}/romdelta.txt)
set(ROMDELTA_README_TEXT ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
add_custom_command(OUTPUT ${ROMDELTA_MANUAL_TEXT}
  COMMAND sh -c "'${ROMDELTA_GROFF}' -man -Tascii -P-cbou '${PROJECT_SOURCE_DIR}/docs/romdelta.1' | sed 's/$/\r/' > '${ROMDELTA_MANUAL_TEXT}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/romdelta.1
  COMMENT "Manual as plain text"
  VERBATIM)
add_custom_command(OUTPUT ${ROMDELTA_README_TEXT}
  COMMAND sh -c "sed 's/$/\r/' '${PROJECT_SOURCE_DIR}/README.md' > '${ROMDELTA_README_TEXT}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md
  COMMENT "README with Windows line ends"
  VERBATIM)
add_custom_target(romdelta_docs ALL DEPENDS ${ROMDELTA_MANUAL_TEXT} ${ROMDELTA_README_TEXT})

install(TARGETS romdelta RUNTIME DESTINATION .)
install(FILES ${ROMDELTA_README_TEXT} ${ROMDELTA_MANUAL_TEXT} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME romdelta)
set(CPACK_PACKAGE_FILE_NAME romdelta-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
