# The 32-bit Windows module mirelund.dll: undecorated __stdcall exports with
# fixed ordinals (mirelund.def), a version resource (mirelund.rc), no "lib"
# prefix, and no DLL of the compiler's runtime (the toolchain file links it
# statically).
enable_language(RC)
target_sources(mirelund PRIVATE
  ${PROJECT_SOURCE_DIR}/src/mirelund/mirelund.def
  ${PROJECT_SOURCE_DIR}/src/mirelund/mirelund.rc)
set_target_properties(mirelund PROPERTIES PREFIX "" OUTPUT_NAME mirelund)
target_link_options(mirelund PRIVATE "LINKER:--no-undefined" $<$<CONFIG:Release,MinSizeRel>:-s>)

# The host program that loads the DLL as existing hosts do (tests/wine/run.sh
# runs it under Wine).
option(MIRELUND_WINE_TESTS "Build the host program of the tests under Wine" ON)
if(MIRELUND_WINE_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/wine ${PROJECT_BINARY_DIR}/tests/wine)
endif()
