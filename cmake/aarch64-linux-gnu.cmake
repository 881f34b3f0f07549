# Cross-builds for 64-bit ARM Linux with Debian's aarch64-linux-gnu g++ against the private arm64
# root that scripts/aarch64-sysroot.sh unpacks, and runs what it builds (the tests and their
# discovery) through qemu-aarch64 in that root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(VANTREL_AARCH64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/deps/aarch64/sysroot"
  CACHE PATH "The arm64 root to build against and to run in")
get_filename_component(VANTREL_AARCH64_SYSROOT "${VANTREL_AARCH64_SYSROOT}" ABSOLUTE)
if(NOT EXISTS "${VANTREL_AARCH64_SYSROOT}/usr/include/SDL2/SDL.h")
  message(FATAL_ERROR "No arm64 root at ${VANTREL_AARCH64_SYSROOT}: run scripts/aarch64-sysroot.sh")
endif()
set(CMAKE_SYSROOT "${VANTREL_AARCH64_SYSROOT}")

# No binfmt handler is assumed: every aarch64 program that the build or CTest runs is started by
# the emulator, which finds the dynamic loader and the libraries in the root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${VANTREL_AARCH64_SYSROOT}")

# Libraries and headers come from the root only; programs (the compilers, qemu) from the host.
set(CMAKE_FIND_ROOT_PATH "${VANTREL_AARCH64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
