# Cross build of the 32-bit Windows library with Debian's mingw-w64 toolchain
# (packages g++-mingw-w64-i686 and binutils-mingw-w64-i686).
#   cmake --preset windows-i686 && cmake --build --preset windows-i686
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MIRELUND_MINGW i686-w64-mingw32)
# The win32 thread model needs no winpthread at all.
find_program(CMAKE_C_COMPILER NAMES ${MIRELUND_MINGW}-gcc-win32 ${MIRELUND_MINGW}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${MIRELUND_MINGW}-g++-win32 ${MIRELUND_MINGW}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${MIRELUND_MINGW}-windres REQUIRED)
find_program(MIRELUND_DLLTOOL NAMES ${MIRELUND_MINGW}-dlltool REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${MIRELUND_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No runtime DLL of the compiler: libgcc, libstdc++ (and winpthread, should a
# thread model need it) go into the module itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Cross-built programs that CMake itself runs (try_run, add_test) run through
# Wine where it is installed; tests/wine/run.sh runs the tests under Wine.
find_program(MIRELUND_WINE NAMES wine)
if(MIRELUND_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRELUND_WINE})
endif()
