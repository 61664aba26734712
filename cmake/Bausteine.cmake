# The parts of the library.  Each folder of src/ is a static library that
# sees only its own headers and those of the parts it links, as
# "<folder>/<header>.h": a folder's include root in the build folder holds
# just a link to the folder.  So an include of a part that is not linked,
# which would be one above, does not compile.
#
#   mirelund_baustein(<folder> SOURCES ... [PUBLIC <targets>] [PRIVATE <targets>])
#
# PUBLIC: the parts that the folder's headers include; PRIVATE: those that
# only its sources include.  The target is mirelund_<folder>.

# The public header, seen by every part.
add_library(mirelund_oeffentlich INTERFACE)
target_include_directories(mirelund_oeffentlich INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)

# The system's files of each part: X_linux.cpp, X_windows.cpp or, for the
# page in the browser (WebAssembly), X_web.cpp.
if(WIN32)
  set(MIRELUND_SYSTEM windows)
elseif(EMSCRIPTEN)
  set(MIRELUND_SYSTEM web)
else()
  set(MIRELUND_SYSTEM linux)
endif()

function(mirelund_baustein ordner)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC;PRIVATE")
  set(kopf ${PROJECT_BINARY_DIR}/kopf/${ordner})
  if(NOT IS_SYMLINK ${kopf}/${ordner})
    file(MAKE_DIRECTORY ${kopf})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${kopf}/${ordner} SYMBOLIC)
  endif()
  add_library(mirelund_${ordner} STATIC ${arg_SOURCES})
  target_include_directories(mirelund_${ordner} PUBLIC $<BUILD_INTERFACE:${kopf}>)
  target_link_libraries(mirelund_${ordner} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE} mirelund_warnungen)
  set_target_properties(mirelund_${ordner} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Writes a file made at configure time only when its bytes change, so that
# what is built from it is not built again.
function(mirelund_datei_schreiben datei inhalt)
  set(bisher "")
  if(EXISTS ${datei})
    file(READ ${datei} bisher)
  endif()
  if(NOT bisher STREQUAL inhalt)
    file(WRITE ${datei} "${inhalt}")
  endif()
endfunction()
