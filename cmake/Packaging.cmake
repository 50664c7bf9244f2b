# What is installed, and the packages CPack makes of it: on Windows (the
# MinGW-w64 cross build) the zip Quivora-<version>-win64.zip, on Linux the
# Debian package quivora_<version>_amd64.deb. The version is project()'s.
# scripts/package builds both.

set(CPACK_PACKAGE_VENDOR "Quivora")
set(CPACK_PACKAGE_CONTACT "Quivora <suporte@quivora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Prepares a seller's delivery list from a Firebird sales database")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

# QuivoraWindowsText(SOURCE TARGET ENCODING): a copy of a UTF-8 text file as
# Windows' own tools read it: CR LF line ends, and either UTF-8 with a
# byte-order mark (ENCODING UTF-8-BOM), which every Notepad reads with its
# accents, or the ANSI code page (ENCODING CP1252). Made again when the
# source changes.
function(QuivoraWindowsText source target encoding)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  if(encoding STREQUAL "UTF-8-BOM")
    string(ASCII 239 187 191 bom)
    file(WRITE ${target} "${bom}${text}")
  else()
    file(WRITE ${target}.utf8 "${text}")
    find_program(QUIVORA_ICONV iconv REQUIRED)
    execute_process(COMMAND ${QUIVORA_ICONV} -f UTF-8 -t ${encoding} ${target}.utf8
      OUTPUT_FILE ${target} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${source} cannot be written in ${encoding}")
    endif()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

if(WIN32)
  # Everything at the zip's top, beside Quivora.exe: the user unpacks it into
  # the folder LEIA-ME names, C:\Quivora, and finds the files LEIA-ME's steps
  # use there, not in a folder of the package's name inside it.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  install(TARGETS quivora RUNTIME DESTINATION .)
  set(windowsText ${CMAKE_BINARY_DIR}/packaging)
  QuivoraWindowsText(${PROJECT_SOURCE_DIR}/packaging/LEIA-ME.txt ${windowsText}/LEIA-ME.txt UTF-8-BOM)
  # In the ANSI code page, as a user's own file is, and as the program reads it.
  QuivoraWindowsText(${PROJECT_SOURCE_DIR}/packaging/ConnectionDefs_Darvex.ini
    ${windowsText}/ConnectionDefs_Darvex.ini CP1252)
  QuivoraWindowsText(${PROJECT_SOURCE_DIR}/sql/Quivora.sql ${windowsText}/Quivora.sql CP1252)
  install(FILES
      ${windowsText}/LEIA-ME.txt
      ${windowsText}/ConnectionDefs_Darvex.ini
      ${windowsText}/Quivora.sql
    DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME Quivora)
  set(CPACK_PACKAGE_FILE_NAME "Quivora-${PROJECT_VERSION}-win64")
else()
  include(GNUInstallDirs)
  install(TARGETS quivora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Where the program looks for its window module: lib/quivora beside bin/.
  install(TARGETS quivora_gtk LIBRARY DESTINATION lib/quivora)
  # The scripts find the SQL beside them, in ../sql, as in the source tree.
  install(PROGRAMS
      ${PROJECT_SOURCE_DIR}/scripts/create-sample-source
      ${PROJECT_SOURCE_DIR}/scripts/create-working-db
    DESTINATION ${CMAKE_INSTALL_DATADIR}/quivora/scripts)
  install(FILES ${PROJECT_SOURCE_DIR}/sql/Quivora.sql ${PROJECT_SOURCE_DIR}/sql/source-sample.sql
    DESTINATION ${CMAKE_INSTALL_DATADIR}/quivora/sql)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quivora)
  # The README links to these pages as docs/...
  file(GLOB QUIVORA_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)
  install(FILES ${QUIVORA_DOCS} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quivora/docs)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/ConnectionDefs_Darvex.ini
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quivora/examples)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME quivora)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  # The client library is loaded at run time, so no linker sees it: it is
  # named here. The shared libraries the program and its window module link
  # (GTK 3, the C++ run-time) are found, with their versions, by dpkg-shlibdeps where it is
  # installed; without it GTK 3 is named by hand.
  find_program(QUIVORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(QUIVORA_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2, libgtk-3-0")
  endif()
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-utils")
endif()

include(CPack)
