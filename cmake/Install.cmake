# Installation: the shared library with its public header, the command line
# with its manual page, a CMake package (mirelund::mirelund) and a pkg-config
# file.  The internal static libraries of src/ and their headers stay in the
# build folder.
#
#   cmake --install <build> [--prefix <folder>] [--component Runtime|Development]

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The package version is the library's own version text.
set(MIRELUND_PAKETVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(MIRELUND_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/mirelund)

install(TARGETS mirelund EXPORT mirelundTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/mirelund.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(TARGETS mirelund_cli
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
# the reference of the file formats, in German, and the schema of the JSON document
install(FILES ${PROJECT_SOURCE_DIR}/docs/dateiformate.md ${PROJECT_SOURCE_DIR}/docs/headerdaten.schema.json
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)

# --- CMake package: find_package(mirelund 1.0 CONFIG)
install(EXPORT mirelundTargets
  NAMESPACE mirelund::
  FILE mirelundTargets.cmake
  DESTINATION ${MIRELUND_CMAKEDIR}
  COMPONENT Development)
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/mirelundConfig.cmake.in
  ${PROJECT_BINARY_DIR}/paket/mirelundConfig.cmake
  INSTALL_DESTINATION ${MIRELUND_CMAKEDIR}
  NO_SET_AND_CHECK_MACRO)
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/paket/mirelundConfigVersion.cmake
  VERSION ${MIRELUND_PAKETVERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/paket/mirelundConfig.cmake
  ${PROJECT_BINARY_DIR}/paket/mirelundConfigVersion.cmake
  DESTINATION ${MIRELUND_CMAKEDIR}
  COMPONENT Development)

if(NOT WIN32)
  # --- manual page of the command line
  # the version texts from the header
  set(MIRELUND_VERSIONSTEXT ${mirelund_text_VERSION})
  set(MIRELUND_FREIGABEDATUM ${mirelund_text_RELEASE_DATE})
  set(MIRELUND_HERAUSGEBER ${mirelund_text_ISSUER})
  # how long a save waits for another one, from the header too
  file(STRINGS ${PROJECT_SOURCE_DIR}/include/mirelund.h wartezeile REGEX "^#define MIRELUND_WARTESEKUNDEN ")
  string(REGEX REPLACE ".*MIRELUND_WARTESEKUNDEN +([0-9]+).*" "\\1" MIRELUND_WARTESEKUNDEN "${wartezeile}")
  configure_file(${PROJECT_SOURCE_DIR}/man/mirelund.1.in ${PROJECT_BINARY_DIR}/man/mirelund.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/mirelund.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)

  # --- pkg-config file.  It is written when installing, so that it names the
  # prefix actually installed into (cmake --install --prefix ...), not the
  # one given when configuring.
  foreach(art LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${art}}")
      set(MIRELUND_PC_${art} "${CMAKE_INSTALL_${art}}")
    else()
      set(MIRELUND_PC_${art} "\${prefix}/${CMAKE_INSTALL_${art}}")
    endif()
  endforeach()
  set(MIRELUND_PC_VORLAGE ${PROJECT_BINARY_DIR}/paket/mirelund.pc.in)
  set(MIRELUND_PC ${PROJECT_BINARY_DIR}/paket/mirelund.pc)
  # Everything but the prefix is filled in now; @prefix@ stays for the install step.
  set(prefix "@prefix@")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/mirelund.pc.in ${MIRELUND_PC_VORLAGE} @ONLY)
  unset(prefix)
  install(CODE "
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    configure_file(\"${MIRELUND_PC_VORLAGE}\" \"${MIRELUND_PC}\" @ONLY)
  " COMPONENT Development)
  install(FILES ${MIRELUND_PC}
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
endif()
