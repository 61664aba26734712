# The 32-bit Windows module mirelund.dll: undecorated __stdcall exports with
# fixed ordinals (mirelund.def), a version resource (mirelund.rc), no "lib"
# prefix, and no DLL of the compiler's runtime (the toolchain file links it
# statically).
enable_language(RC)
target_sources(mirelund PRIVATE
  ${PROJECT_SOURCE_DIR}/src/export/mirelund.def
  ${PROJECT_SOURCE_DIR}/src/export/mirelund.rc)
set_target_properties(mirelund PROPERTIES PREFIX "" OUTPUT_NAME mirelund)
target_link_options(mirelund PRIVATE "LINKER:--no-undefined" "LINKER:--kill-at" $<$<CONFIG:Release,MinSizeRel>:-s>)
# The linker's import library would name the plain exports only; dlltool's
# maps the decorated names of the header's __stdcall declarations to them,
# as the import libraries of Windows' own DLLs do.
if(MIRELUND_DLLTOOL)
  add_custom_command(TARGET mirelund POST_BUILD
    COMMAND ${MIRELUND_DLLTOOL} --kill-at -d ${PROJECT_SOURCE_DIR}/src/export/mirelund.def
            -D mirelund.dll -l $<TARGET_LINKER_FILE:mirelund>
    VERBATIM)
endif()

# The host program that loads the DLL as existing hosts do (tests/wine/run.sh
# runs it under Wine).
option(MIRELUND_WINE_TESTS "Build the host program of the tests under Wine" ON)
if(MIRELUND_WINE_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/wine ${PROJECT_BINARY_DIR}/tests/wine)
endif()
