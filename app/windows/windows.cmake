# The Windows form of the executable, included by app/CMakeLists.txt once the
# target quivora exists: Quivora.exe, a GUI program carrying its manifest and
# version information, with the C and C++ run-times linked in so that it runs
# from a folder holding nothing but itself (and the Firebird client).
enable_language(RC)

set(QUIVORA_WINDOWS_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/Quivora.rc)
target_sources(quivora PRIVATE ${QUIVORA_WINDOWS_RESOURCES})
# windres looks for the manifest named in the script in its include folders.
set_property(SOURCE ${QUIVORA_WINDOWS_RESOURCES} APPEND PROPERTY INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR})
set_property(SOURCE ${QUIVORA_WINDOWS_RESOURCES} APPEND PROPERTY OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Quivora.manifest)

set_target_properties(quivora PROPERTIES
  OUTPUT_NAME Quivora
  WIN32_EXECUTABLE ON)
target_link_options(quivora PRIVATE -static -static-libgcc -static-libstdc++)
