# Run by cpack before it builds the Debian package (cmake/CPackPakete.cmake.in
# sets the MIRELUND_ variables): the files that Debian's policy asks of every
# package, in the staging folder.
#   <docdir>/changelog.gz   the release as a Debian changelog entry
#   <docdir>/copyright      the issuer and the year of the release
#   <mandir>/man1/*.1       compressed, as man expects them in a package
set(wurzel "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${wurzel}${MIRELUND_DOCDIR}")
  message(FATAL_ERROR "no ${MIRELUND_DOCDIR} in ${wurzel}")
endif()
find_program(MIRELUND_GZIP gzip REQUIRED)
find_program(MIRELUND_DATE date REQUIRED)

# the release date (DD.MM.YYYY) in the form of the changelog
string(REGEX MATCH "^([0-9][0-9])\\.([0-9][0-9])\\.([0-9][0-9][0-9][0-9])$" datum "${MIRELUND_FREIGABEDATUM}")
if(NOT datum)
  message(FATAL_ERROR "release date '${MIRELUND_FREIGABEDATUM}' is not DD.MM.YYYY")
endif()
execute_process(COMMAND ${MIRELUND_DATE} -u -R -d "${CMAKE_MATCH_3}-${CMAKE_MATCH_2}-${CMAKE_MATCH_1} 12:00"
  OUTPUT_VARIABLE zeitpunkt OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(jahr ${CMAKE_MATCH_3})

file(WRITE "${wurzel}${MIRELUND_DOCDIR}/changelog"
"${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) stable; urgency=medium

  * Release ${MIRELUND_VERSIONSTEXT} of ${MIRELUND_FREIGABEDATUM}.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${zeitpunkt}
")
file(WRITE "${wurzel}${MIRELUND_DOCDIR}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_DEBIAN_PACKAGE_MAINTAINER}

Files: *
Copyright: ${jahr} ${MIRELUND_HERAUSGEBER}
License: none
 No licence has been published for this software yet.
")

file(GLOB seiten "${wurzel}${MIRELUND_MANDIR}/man*/*")
list(FILTER seiten EXCLUDE REGEX "\\.gz$")
foreach(datei IN LISTS seiten ITEMS "${wurzel}${MIRELUND_DOCDIR}/changelog")
  execute_process(COMMAND ${MIRELUND_GZIP} -9nf "${datei}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
