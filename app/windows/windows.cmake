# The Windows form of the executable, included by app/CMakeLists.txt once the
# target quivora exists: Quivora.exe, a GUI program carrying its manifest and
# version information, with the C and C++ run-times linked in so that it runs
# from a folder holding nothing but itself (and the Firebird client).
enable_language(RC)

# The version has one home, project() in the top CMakeLists.txt: the version
# information and the manifest are written from it.
set(QUIVORA_WINDOWS_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/windows)
string(REPLACE "." "," QUIVORA_VERSION_NUMBERS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK}")
file(WRITE ${QUIVORA_WINDOWS_GENERATED}/QuivoraVersion.h.in
  "#define QUIVORA_VERSION_NUMBERS @QUIVORA_VERSION_NUMBERS@\n#define QUIVORA_VERSION_TEXT \"@PROJECT_VERSION@\"\n")
configure_file(${QUIVORA_WINDOWS_GENERATED}/QuivoraVersion.h.in ${QUIVORA_WINDOWS_GENERATED}/QuivoraVersion.h @ONLY)
set(QUIVORA_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_CURRENT_LIST_DIR}/Quivora.manifest ${QUIVORA_WINDOWS_GENERATED}/Quivora.manifest @ONLY)

set(QUIVORA_WINDOWS_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/Quivora.rc)
target_sources(quivora PRIVATE ${QUIVORA_WINDOWS_RESOURCES})
# windres looks for the manifest named in the script, and for the version
# header, in its include folders: the generated ones.
set_property(SOURCE ${QUIVORA_WINDOWS_RESOURCES} APPEND PROPERTY INCLUDE_DIRECTORIES ${QUIVORA_WINDOWS_GENERATED})
set_property(SOURCE ${QUIVORA_WINDOWS_RESOURCES} APPEND PROPERTY OBJECT_DEPENDS
  ${QUIVORA_WINDOWS_GENERATED}/Quivora.manifest ${QUIVORA_WINDOWS_GENERATED}/QuivoraVersion.h)

set_target_properties(quivora PROPERTIES
  OUTPUT_NAME Quivora
  WIN32_EXECUTABLE ON)
target_link_options(quivora PRIVATE -static -static-libgcc -static-libstdc++)
