# Edges of the layer: out-of-range values and malformed text. Which client
# library the Windows program loads is checked under Wine, with the Windows
# tests.
target_sources(quivora_db_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SafeEdgesTest.cpp)
