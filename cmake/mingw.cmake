# The part of the mingw-w64 toolchain files that both Windows targets share
# (cmake/mingw-i686.cmake, cmake/mingw-x86_64.cmake set MIRELUND_MINGW, the
# target triple, and CMAKE_SYSTEM_PROCESSOR before they include it).
set(CMAKE_SYSTEM_NAME Windows)

# The win32 thread model needs no winpthread at all.
find_program(CMAKE_C_COMPILER NAMES ${MIRELUND_MINGW}-gcc-win32 ${MIRELUND_MINGW}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${MIRELUND_MINGW}-g++-win32 ${MIRELUND_MINGW}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${MIRELUND_MINGW}-windres REQUIRED)
find_program(MIRELUND_DLLTOOL NAMES ${MIRELUND_MINGW}-dlltool REQUIRED)
# the import library for Visual C++ hosts (package llvm; scripts/pakete.sh needs it)
find_program(MIRELUND_LLVM_DLLTOOL NAMES llvm-dlltool)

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
# Wine where it is installed (Debian's wine starts 32-bit and 64-bit programs
# alike); tests/wine/run.sh runs the tests under Wine.
find_program(MIRELUND_WINE NAMES wine)
if(MIRELUND_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MIRELUND_WINE})
endif()
