# Writes the page into ZIEL: index.html, and mirelund.js with the module
# (MODUL) and the worker's part (ARBEITER) inside the function
# mirelundArbeiter.  The folder holds these two files only.
file(READ ${MODUL} modul)
file(READ ${ARBEITER} arbeiter)
file(MAKE_DIRECTORY ${ZIEL})
file(GLOB alt ${ZIEL}/*)
foreach(f ${alt})
  get_filename_component(name ${f} NAME)
  if(NOT name STREQUAL "index.html" AND NOT name STREQUAL "mirelund.js")
    file(REMOVE_RECURSE ${f})
  endif()
endforeach()
file(WRITE ${ZIEL}/mirelund.js.neu
  "// mirelund for the browser: the page (index.html) starts this function as its worker.\n"
  "function mirelundArbeiter() {\n"
  "var Module = {};\n"
  "${modul}\n"
  "${arbeiter}\n"
  "}\n")
file(RENAME ${ZIEL}/mirelund.js.neu ${ZIEL}/mirelund.js)
configure_file(${SEITE} ${ZIEL}/index.html COPYONLY)
