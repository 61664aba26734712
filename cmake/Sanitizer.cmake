# AddressSanitizer with clang (the asan preset): the shared library cannot hold
# ASan's runtime, so the library and every program take clang's shared one,
# found through a search path of the folder the compiler keeps it in.  A
# preset cannot ask the compiler for that folder; this file does.
#
# Included by the top-level CMakeLists.txt after project(), before the first
# target.  It adds its link flags to programs and shared libraries, not to
# loadable modules: the fault tests' shim is built without the sanitizers.
# Builds that keep the static runtime (the fuzz preset) turn
# MIRELUND_ASAN_SHARED_RUNTIME off.
include_guard(GLOBAL)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=([^ ]*,)?address")
  set(mirelund_asan_vorgabe ON)
else()
  set(mirelund_asan_vorgabe OFF)
endif()
option(MIRELUND_ASAN_SHARED_RUNTIME
  "Link clang's shared AddressSanitizer runtime, with a search path to it (on when the C++ flags ask clang for ASan)"
  ${mirelund_asan_vorgabe})
unset(mirelund_asan_vorgabe)

if(MIRELUND_ASAN_SHARED_RUNTIME)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MIRELUND_ASAN_SHARED_RUNTIME needs clang, not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  set(mirelund_asan_name libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${mirelund_asan_name}
    OUTPUT_VARIABLE mirelund_asan_datei
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE mirelund_asan_rc)
  # clang prints the bare name back when it has no such file
  if(NOT mirelund_asan_rc EQUAL 0 OR NOT IS_ABSOLUTE "${mirelund_asan_datei}" OR NOT EXISTS "${mirelund_asan_datei}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${mirelund_asan_name} (Debian: libclang-rt-<version>-dev)")
  endif()
  get_filename_component(MIRELUND_ASAN_LAUFZEIT "${mirelund_asan_datei}" DIRECTORY)
  message(STATUS "ASan's shared runtime: ${MIRELUND_ASAN_LAUFZEIT}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -shared-libsan -Wl,-rpath,${MIRELUND_ASAN_LAUFZEIT}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -shared-libsan -Wl,-rpath,${MIRELUND_ASAN_LAUFZEIT}")
  unset(mirelund_asan_name)
  unset(mirelund_asan_datei)
  unset(mirelund_asan_rc)
endif()
