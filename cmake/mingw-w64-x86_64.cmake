# Cross-compiles for 64-bit Windows with Debian's mingw-w64 toolchain
# (package g++-mingw-w64-x86-64). The program's threads take their number
# from std::thread, which only the posix-threads variant's standard library
# has: the plain name is taken only where no -posix one is installed, and
# must then be that variant.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSARO_MINGW_PREFIX x86_64-w64-mingw32)
find_program(TESSARO_MINGW_CXX NAMES ${TESSARO_MINGW_PREFIX}-g++-posix ${TESSARO_MINGW_PREFIX}-g++ REQUIRED)
find_program(TESSARO_MINGW_CC NAMES ${TESSARO_MINGW_PREFIX}-gcc-posix ${TESSARO_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${TESSARO_MINGW_CXX})
if(TESSARO_MINGW_CC)
  set(CMAKE_C_COMPILER ${TESSARO_MINGW_CC})
endif()
set(CMAKE_RC_COMPILER ${TESSARO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSARO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: the C and C++ runtimes and winpthread are
# linked in, so only system DLLs are needed at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
