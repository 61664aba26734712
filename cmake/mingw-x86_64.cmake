# Cross build of the 64-bit Windows library with Debian's mingw-w64 toolchain
# (packages g++-mingw-w64-x86-64 and binutils-mingw-w64-x86-64).
#   cmake --preset windows-x86_64 && cmake --build --preset windows-x86_64
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MIRELUND_MINGW x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
