# nlohmann-json (Debian's nlohmann-json3-dev), header-only, for the JSON
# output: the target mirelund_json.  A parent project that has the target
# nlohmann_json::nlohmann_json already gets it used.  A cross build takes the
# build machine's headers, which hold no code of a platform, through a folder
# that holds nothing but them (the build machine's /usr/include must not
# reach a cross compiler).
add_library(mirelund_json INTERFACE)
if(NOT TARGET nlohmann_json::nlohmann_json AND NOT CMAKE_CROSSCOMPILING)
  find_package(nlohmann_json 3.10 REQUIRED)
endif()
if(TARGET nlohmann_json::nlohmann_json)
  target_link_libraries(mirelund_json INTERFACE nlohmann_json::nlohmann_json)
else()
  # (a cross build for the browser looks in its own system root only: /usr/include named)
  find_path(MIRELUND_NLOHMANN_KOPF nlohmann/json.hpp HINTS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(mirelund_json_kopf ${PROJECT_BINARY_DIR}/kopf-json)
  file(MAKE_DIRECTORY ${mirelund_json_kopf})
  file(CREATE_LINK ${MIRELUND_NLOHMANN_KOPF}/nlohmann ${mirelund_json_kopf}/nlohmann SYMBOLIC)
  target_include_directories(mirelund_json SYSTEM INTERFACE ${mirelund_json_kopf})
endif()
