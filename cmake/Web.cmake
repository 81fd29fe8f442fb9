# The web build (Emscripten): the same sources, the SDL libraries built for WebAssembly
# (scripts/lib/web-libs.sh, given as CMAKE_PREFIX_PATH), the game as lanesmith.js with
# lanesmith.wasm. scripts/web packs the assets and the page beside them.

# nlohmann/json is header-only: the web build takes the host's headers, alone in a folder
# of their own, so no other host header can shadow the WebAssembly C library's.
find_path(LANESMITH_HOST_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
  NO_DEFAULT_PATH)
if(NOT LANESMITH_HOST_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found (Debian package nlohmann-json3-dev)")
endif()
set(LANESMITH_WEB_JSON_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(COPY "${LANESMITH_HOST_JSON_INCLUDE}/nlohmann" DESTINATION "${LANESMITH_WEB_JSON_INCLUDE}")
file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config.cmake"
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES \"${LANESMITH_WEB_JSON_INCLUDE}\")\n"
  "endif()\n")

# The game throws and catches (bad data stops the start with a message), so exceptions are
# on, compiled and linked alike.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# A routine that awaits another hands over with a tail call (its await_suspend returns the
# next coroutine): WebAssembly needs the tail-call feature for that, which every browser
# with WebAssembly tail calls has (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
# Only the routines' transfers may be tail calls: an ordinary call turned into one frees the
# caller's frame while a by-value argument copied there is still being read (a Color passed
# on by value arrived as black).
add_compile_options(-fno-optimize-sibling-calls)
add_link_options(-mtail-call)
# Clang 14 takes the coroutine names from <experimental/coroutine> (see StdCompat.h) and
# warns at every routine that they will go.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# lanesmith.js and lanesmith.wasm; the page (src/platform/web/index.html) loads them after
# the packed assets.
function(lanesmith_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  set(page "${PROJECT_SOURCE_DIR}/src/platform/web/page.js")
  set(sdl "${PROJECT_SOURCE_DIR}/src/platform/web/sdl-library.js")
  target_link_options(${target} PRIVATE
    "SHELL:--pre-js ${page}"
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    -sEXIT_RUNTIME=0
    -sMIN_WEBGL_VERSION=1
    -sMAX_WEBGL_VERSION=2
    "SHELL:--js-library ${sdl}"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[lanesmith_sdl_needs])
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${page}" "${sdl}")
endfunction()
