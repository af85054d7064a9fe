cmake_minimum_required(VERSION 3.25)
# Which folder may include which. Run as: cmake -DROOT=<source tree> -P tests/layering.cmake
# Every quoted include "<folder>/..." of a source or header under a listed folder must name a
# folder in that folder's row, and none may climb out with ".."; anything else fails the run
# with one line per include.

# folder: folders it may include (itself included), lowest first, each folder ranked above what
# its code uses. "*" allows every folder.
set(LAYERING_TABLE
  "engine: engine"
  "platform: engine platform"
  "core: engine platform core"
  "data: engine platform core data"
  "effects: engine platform core data effects"
  "services: engine platform core data effects services"
  "simulation: engine platform core data effects services simulation"
  "screens: engine platform core data effects services simulation screens"
  "upgrades: engine platform core data effects services simulation screens upgrades"
  "devtools: engine platform core data effects services simulation screens upgrades devtools"
  "startup: engine platform core data effects services simulation screens upgrades devtools startup"
  "app: *"
  "tools: *"
  "tests: *"
  "bench: *"
)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "layering: pass -DROOT=<source tree>")
endif()

set(known_folders)
foreach(row IN LISTS LAYERING_TABLE)
  string(REGEX REPLACE ":.*" "" folder "${row}")
  list(APPEND known_folders ${folder})
endforeach()

set(violations 0)
set(scanned 0)
foreach(row IN LISTS LAYERING_TABLE)
  string(REGEX REPLACE ":.*" "" folder "${row}")
  string(REGEX REPLACE "^[^:]*:[ ]*" "" allowed "${row}")
  separate_arguments(allowed)
  if(allowed STREQUAL "*")
    continue()
  endif()
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    math(EXPR scanned "${scanned} + 1")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
      if(path MATCHES "(^|/)\\.\\.(/|$)")
        # A path that climbs out of the folder would slip past the table.
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        message("layering: ${shown} includes \"${path}\": name the folder instead of climbing out with \"..\"")
        math(EXPR violations "${violations} + 1")
        continue()
      endif()
      if(NOT path MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" target "${path}")
      if(NOT target IN_LIST known_folders)
        continue()
      endif()
      if(NOT target IN_LIST allowed)
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        string(REPLACE ";" " " allowed_text "${allowed}")
        message("layering: ${shown} includes \"${path}\": ${folder}/ may include only ${allowed_text}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "layering: ${violations} include(s) against the layer order")
endif()
message(STATUS "layering: ${scanned} files follow the layer order")
