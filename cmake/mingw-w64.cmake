# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KEYSTORM_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KEYSTORM_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEYSTORM_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KEYSTORM_MINGW}-windres)

# Libraries and headers come from the target's own folders and the static prefix given as
# CMAKE_PREFIX_PATH, never from the build machine; programs (like pkg-config) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KEYSTORM_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The prefix lies outside the root path above; search it as given.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})

# The C++ and GCC runtimes go into the program, so the .exe needs only Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under wine.
find_program(KEYSTORM_WINE NAMES wine wine64)
if(KEYSTORM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KEYSTORM_WINE})
endif()
