# The Windows module mirelund.dll, 32-bit (i686) or 64-bit (x86-64) by the
# toolchain file: exports with fixed ordinals (mirelund.def), a version
# resource (mirelund.rc), no "lib" prefix, and no DLL of the compiler's
# runtime (the toolchain file links it statically).
#
# src/export/mirelund.def is the one list of the exports.  It is written for
# 32-bit Windows, where the functions are __stdcall and their symbols carry
# the size of their arguments (Headerdaten@16).  x86-64 has one calling
# convention and no decorations: its module definition is made from that list
# at configure time, the same names without "@bytes" at the same ordinals.
enable_language(RC)
set(MIRELUND_DEF_QUELLE ${PROJECT_SOURCE_DIR}/src/export/mirelund.def)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(MIRELUND_DEF ${CMAKE_CURRENT_BINARY_DIR}/mirelund.def)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MIRELUND_DEF_QUELLE})
  file(READ ${MIRELUND_DEF_QUELLE} quelle)
  # comments out first (";" also separates CMake's lists)
  string(REGEX REPLACE "[ \t]*;[^\n]*" "" quelle "${quelle}")
  string(REPLACE "\n" ";" zeilen "${quelle}")
  string(CONCAT def "; Made by cmake/Windows.cmake from src/export/mirelund.def for x86-64:\n"
                    "; the same exports and ordinals, without the decorations of __stdcall.\n")
  set(anzahl 0)
  foreach(zeile IN LISTS zeilen)
    if(zeile MATCHES "^[ \t]*$")
      continue()
    elseif(zeile MATCHES "^(LIBRARY|EXPORTS)( |$)")
      string(APPEND def "${zeile}\n")
    elseif(zeile MATCHES "^[ \t]+([A-Za-z_][A-Za-z_0-9]*)@[0-9]+ @([0-9]+)$")
      string(APPEND def "  ${CMAKE_MATCH_1} @${CMAKE_MATCH_2}\n")
      math(EXPR anzahl "${anzahl} + 1")
    else()
      message(FATAL_ERROR "src/export/mirelund.def: a line of no known form: '${zeile}'")
    endif()
  endforeach()
  if(anzahl EQUAL 0)
    message(FATAL_ERROR "src/export/mirelund.def: no exports")
  endif()
  mirelund_datei_schreiben(${MIRELUND_DEF} "${def}")
else()
  set(MIRELUND_DEF ${MIRELUND_DEF_QUELLE})
endif()

target_sources(mirelund PRIVATE ${MIRELUND_DEF} ${PROJECT_SOURCE_DIR}/src/export/mirelund.rc)
set_target_properties(mirelund PROPERTIES PREFIX "" OUTPUT_NAME mirelund)
target_link_options(mirelund PRIVATE "LINKER:--no-undefined" $<$<CONFIG:Release,MinSizeRel>:-s>)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # the plain names of the __stdcall functions
  target_link_options(mirelund PRIVATE "LINKER:--kill-at")
  set(MIRELUND_DLLTOOL_KILL_AT --kill-at)
endif()
# The linker's import library would name the plain exports only; on 32-bit
# Windows dlltool's maps the decorated names of the header's __stdcall
# declarations to them, as the import libraries of Windows' own DLLs do (on
# x86-64 the names are the plain ones).
if(MIRELUND_DLLTOOL)
  add_custom_command(TARGET mirelund POST_BUILD
    COMMAND ${MIRELUND_DLLTOOL} ${MIRELUND_DLLTOOL_KILL_AT} -d ${MIRELUND_DEF}
            -D mirelund.dll -l $<TARGET_LINKER_FILE:mirelund>
    VERBATIM)
endif()
# The import library for Visual C++ hosts, mirelund.lib, in the short import
# format of Microsoft's linker, from the same module definition: llvm-dlltool's
# -k maps a 32-bit host's decorated _Headerdaten@16 to the plain export.
if(MIRELUND_LLVM_DLLTOOL)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(maschine i386)
    set(MIRELUND_LLVM_KILL_AT -k)
  else()
    set(maschine i386:x86-64)
  endif()
  add_custom_command(TARGET mirelund POST_BUILD
    COMMAND ${MIRELUND_LLVM_DLLTOOL} -m ${maschine} ${MIRELUND_LLVM_KILL_AT} -d ${MIRELUND_DEF}
            -D mirelund.dll -l $<TARGET_LINKER_FILE_DIR:mirelund>/mirelund.lib
    VERBATIM)
endif()

# The host programs that load the DLL as existing hosts do (tests/wine/run.sh
# runs them under Wine).
option(MIRELUND_WINE_TESTS "Build the host programs of the tests under Wine" ON)
if(MIRELUND_WINE_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/wine ${PROJECT_BINARY_DIR}/tests/wine)
endif()
