# -DQUIVORA_SANITIZE=ON builds everything, tests included, with
# AddressSanitizer (leak checking with it) and UndefinedBehaviorSanitizer.
# Undefined behaviour stops the process like a memory error does, so a test
# that meets either fails instead of printing a warning nobody reads.
option(QUIVORA_SANITIZE "Build with -fsanitize=address,undefined" OFF)
if(QUIVORA_SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "QUIVORA_SANITIZE is for the Linux build")
  endif()
  # -O1 after the build type's own level: whole stacks in the reports, and a
  # quicker build for the test stage.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
  # Where the test preset's runtime options send every report.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/sanitizer-reports)
endif()
