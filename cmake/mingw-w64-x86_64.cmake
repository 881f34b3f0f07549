# Cross-compiles for 64-bit Windows with mingw-w64 on Linux; Wine runs what is built (tests,
# discovery of test names), so CTest works as on the host.
#
# The posix-thread variant of the compilers: with the win32-thread one, std::mutex and
# std::thread are missing and GoogleTest does not build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANTREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANTREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTREL_MINGW_TRIPLE}-windres)

# Libraries and headers come only from the mingw-w64 tree and from the roots that the build adds
# to CMAKE_FIND_ROOT_PATH (the cross-built SDL2, GoogleTest, GMP and MPFR), never from the host;
# programs such as code generators still come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VANTREL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and the thread library are linked into each program: a program that
# needs libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll does not start where they are
# not installed. A DLL built with this file (SDL2) takes libgcc statically for the same reason.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc")

find_program(VANTREL_WINE NAMES wine)
if(VANTREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTREL_WINE})
endif()
