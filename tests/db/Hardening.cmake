# Edges of the layer: out-of-range values and malformed text in the unit
# tests, and, under Wine, which client library the Windows program loads (it
# needs the cross-built program of the Windows tests).
target_sources(quivora_db_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SafeEdgesTest.cpp)

add_test(NAME windows.wine_dll_search COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine/wine-dll-search.sh)
set_tests_properties(windows.wine_dll_search PROPERTIES
  TIMEOUT 300
  FIXTURES_REQUIRED windows_program
  SKIP_RETURN_CODE 77
  RESOURCE_LOCK wine
  ENVIRONMENT "QUIVORA_WINDOWS_EXE=$ENV{QUIVORA_WINDOWS_EXE};QUIVORA_WINDOWS_BUILD=${PROJECT_SOURCE_DIR}/build-windows")
