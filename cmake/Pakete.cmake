# The release packages, made by scripts/pakete.sh with CPack:
#
#   mirelund_<version>_amd64.deb    this build (preset paket, prefix /usr): what
#                                   cmake/Install.cmake installs, the manual
#                                   page and the changelog compressed, a
#                                   copyright file; the dependencies from the
#                                   binaries (dpkg-shlibdeps)
#   mirelund-<version>-windows.zip  the component Windows of the two Windows
#                                   builds in x86/ and x64/, and this build's
#                                   component Texte at the top
#
# The version is the library's version text from include/mirelund.h.  Both
# components are left out of a plain cmake --install; the Linux part is
# there with MIRELUND_PAKETE only.

if(WIN32)
  # x86/ or x64/ of the zip: the DLL, the command line, the import libraries
  # for MinGW (libmirelund.dll.a) and Visual C++ (mirelund.lib, cmake/Windows.cmake)
  if(NOT MIRELUND_LLVM_DLLTOOL)
    install(CODE "message(FATAL_ERROR \"mirelund.lib needs llvm-dlltool (package llvm)\")"
      COMPONENT Windows EXCLUDE_FROM_ALL)
  endif()
  # the command line stripped as the DLL is (cmake/Windows.cmake)
  target_link_options(mirelund_cli PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
  install(TARGETS mirelund mirelund_cli
    RUNTIME DESTINATION . COMPONENT Windows EXCLUDE_FROM_ALL
    ARCHIVE DESTINATION . COMPONENT Windows EXCLUDE_FROM_ALL)
  install(FILES $<TARGET_LINKER_FILE_DIR:mirelund>/mirelund.lib
    DESTINATION . COMPONENT Windows EXCLUDE_FROM_ALL)
  return()
endif()
if(NOT MIRELUND_PAKETE)
  return()
endif()

# --- The texts at the top of the zip, with CR LF line ends: the C header, the
# module definition, the declarations for Pascal and C# hosts, the JSON
# schema, the guide for Windows, that of the page in the browser and the
# reference of the file formats; and the sample.
set(MIRELUND_ZIP_TEXTE
  include/mirelund.h
  src/export/mirelund.def
  pascal/mirelund.pas
  csharp/Mirelund.cs
  docs/headerdaten.schema.json
  docs/windows.md
  docs/web.md
  docs/dateiformate.md)
set(texte "")
foreach(datei IN LISTS MIRELUND_ZIP_TEXTE)
  set(quelle ${PROJECT_SOURCE_DIR}/${datei})
  if(NOT EXISTS ${quelle})
    message(FATAL_ERROR "${datei}, a text of the Windows package, is missing")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${quelle})
  file(READ ${quelle} inhalt)
  string(REPLACE "\r\n" "\n" inhalt "${inhalt}")
  string(REPLACE "\n" "\r\n" inhalt "${inhalt}")
  get_filename_component(name ${datei} NAME)
  set(ziel ${PROJECT_BINARY_DIR}/paket/zip/${name})
  mirelund_datei_schreiben(${ziel} "${inhalt}")
  list(APPEND texte ${ziel})
endforeach()
install(FILES ${texte} DESTINATION . COMPONENT Texte EXCLUDE_FROM_ALL)
# the bundled sample in beispiel/, to try mirelund.exe on: Windows-1252 with
# CR LF already, packed as it is
install(FILES examples/arbeit.txt examples/schluessel.txt DESTINATION beispiel COMPONENT Texte EXCLUDE_FROM_ALL)

# --- The page in the browser (index.html and mirelund.js, built by
# scripts/web.sh into MIRELUND_PAKET_WEB): web/ at the top of the zip, and
# /usr/share/mirelund/web in the .deb.
set(MIRELUND_PAKET_WEB "${PROJECT_SOURCE_DIR}/build-web" CACHE PATH "The folder of the page (scripts/web.sh)")
set(seite ${MIRELUND_PAKET_WEB}/index.html ${MIRELUND_PAKET_WEB}/mirelund.js)
set(seite_da "foreach(datei ${seite})
    if(NOT EXISTS \${datei})
      message(FATAL_ERROR \"The page \${datei} is missing: scripts/web.sh builds it\")
    endif()
  endforeach()")
install(CODE "${seite_da}" COMPONENT Texte EXCLUDE_FROM_ALL)
install(CODE "${seite_da}" COMPONENT Seite)
install(FILES ${seite} DESTINATION web COMPONENT Texte EXCLUDE_FROM_ALL)
install(FILES ${seite} DESTINATION ${CMAKE_INSTALL_DATADIR}/mirelund/web COMPONENT Seite)
install(FILES ${PROJECT_SOURCE_DIR}/docs/web.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Seite)

# --- Both packages
set(MIRELUND_PAKET_X86 "" CACHE PATH "The build folder of the 32-bit DLL for the zip (preset windows-i686)")
set(MIRELUND_PAKET_X64 "" CACHE PATH "The build folder of the 64-bit DLL for the zip (preset windows-x86_64)")
set(MIRELUND_PAKET_BETREUER "mirelund <mirelund@example.org>" CACHE STRING
  "The maintainer named in the Debian package")

set(CPACK_GENERATOR DEB ZIP)
set(CPACK_PACKAGE_NAME mirelund)
set(CPACK_PACKAGE_VERSION ${mirelund_text_VERSION})
set(CPACK_PACKAGE_VENDOR ${mirelund_text_ISSUER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kopfdaten von Nivellement-Arbeitsdateien")
set(CPACK_STRIP_FILES ON)
# what differs between the two generators (the zip's own projects, names
# and prefix), read by cpack for each of them
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackPakete.cmake.in ${PROJECT_BINARY_DIR}/paket/CPackPakete.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/paket/CPackPakete.cmake)

# the Debian package
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MIRELUND_PAKET_BETREUER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Aus einer Nivellement-Arbeitsdatei und einer Schlüsseltabelle schreibt
mirelund eine Übersicht der Kopfdaten jedes Nivellementabschnitts:
Arbeitsnummern, Arbeitsbereich, Temperatur, Linien, Vermessungsstellen,
Beobachter, Instrumente und Lattenpaare. Das Paket enthält die
Bibliothek libmirelund mit ihrer C-Schnittstelle (mirelund.h, CMake-Paket
und pkg-config-Datei) und das Kommando mirelund.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# a program built against this version runs with every later one of the same soname
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The dynamic linker's cache is renewed by dpkg's trigger, not by scripts of
# the package's own: CPack writes such scripts unless the package brings them.
set(debian ${PROJECT_BINARY_DIR}/paket/debian)
file(WRITE ${debian}/triggers "# the library's folder changed: renew the cache of ld.so\nactivate-noawait ldconfig\n")
foreach(skript postinst postrm)
  file(WRITE ${debian}/${skript} "#!/bin/sh\n# nothing to do: dpkg's ldconfig trigger renews the cache\nset -e\n")
  file(CHMOD ${debian}/${skript} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${debian}/triggers ${debian}/postinst ${debian}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
