# Cross build of the 32-bit Windows library with Debian's mingw-w64 toolchain
# (packages g++-mingw-w64-i686 and binutils-mingw-w64-i686).
#   cmake --preset windows-i686 && cmake --build --preset windows-i686
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MIRELUND_MINGW i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
