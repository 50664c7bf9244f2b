# Cross-compiles the Windows program (x86_64) with Debian's MinGW-w64, posix
# thread model (std::thread and friends need it; the win32 model lacks them).
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUIVORA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUIVORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUIVORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUIVORA_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW sysroot only; build tools from
# the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUIVORA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Firebird headers are plain C/C++ declarations and serve any target, but
# they live in the host's /usr/include beside Linux-only headers. Handing that
# folder to the cross compiler would let glibc headers shadow MinGW's, so a
# folder of our own holds links to exactly the Firebird headers. -isystem keeps
# their own warnings out of our -Wall -Wextra build.
if(NOT QUIVORA_FIREBIRD_INCLUDE)
  set(_quivoraFirebirdLinks ${CMAKE_BINARY_DIR}/firebird-include)
  file(MAKE_DIRECTORY ${_quivoraFirebirdLinks})
  file(CREATE_LINK /usr/include/firebird ${_quivoraFirebirdLinks}/firebird SYMBOLIC)
  foreach(_quivoraHeader ibase.h iberror.h)
    if(EXISTS /usr/include/${_quivoraHeader})
      file(CREATE_LINK /usr/include/${_quivoraHeader} ${_quivoraFirebirdLinks}/${_quivoraHeader} SYMBOLIC)
    endif()
  endforeach()
  set(QUIVORA_FIREBIRD_INCLUDE ${_quivoraFirebirdLinks} CACHE PATH
      "Folder that holds firebird/Interface.h for the cross compiler")
endif()
set(CMAKE_CXX_FLAGS_INIT "-isystem ${QUIVORA_FIREBIRD_INCLUDE}")
