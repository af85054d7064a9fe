cmake_minimum_required(VERSION 3.25)
# Which folder may include which. Run as: cmake -DROOT=<source tree> -P tests/layering.cmake
# Every quoted include of a source or header under a listed folder must name a path its row
# allows, and none may climb out with ".."; anything else fails the run with one line per include.

# row: the paths it may include, each a folder (everything below it) or a file. A row names a
# folder, a sub-folder or a file (or several of one rank, which may include each other); a file
# follows the row of the longest name that holds it, and a file of a listed top folder that no row
# holds is refused. Rows go lowest first and may allow only themselves and rows above them in
# this list, so the order has no cycle. "*" allows every path. Includes are read from the source
# tree, and for tests also from tests/ ("support/...").
set(LAYERING_TABLE
  # The engine's modules, each ranked above the modules it uses.
  "engine/system: engine/system"
  # One rank: components start routines and delayed calls on the running engine, which steps them.
  "engine/object engine/frame: engine/system engine/object engine/frame"
  "engine/web: engine/system engine/frame engine/web"
  "engine/native: engine/system engine/object engine/frame engine/native"
  "engine/physics: engine/system engine/object engine/frame engine/physics"
  "engine/render: engine/system engine/object engine/frame engine/physics engine/render"
  "engine/content: engine/system engine/object engine/frame engine/render engine/content"
  "engine/animation: engine/system engine/object engine/frame engine/render engine/content engine/animation"
  "engine/audio: engine/system engine/object engine/frame engine/content engine/audio"
  "engine/navigation: engine/system engine/object engine/frame engine/navigation"
  "engine/ui: engine/system engine/object engine/frame engine/render engine/content engine/ui"
  "engine/layout: engine/system engine/object engine/frame engine/ui engine/layout"
  "engine/tween: engine/system engine/object engine/frame engine/ui engine/tween"
  "engine/input: engine/system engine/object engine/frame engine/ui engine/input"
  # The game's folders, each ranked above what its code uses.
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
  # Test helpers the engine's tests may use: engine headers only.
  "tests/support/EngineFixture.h: engine"
  "tests/support/KillAtRandom.h: engine"
  "tests/support/KillAtRandom.cpp: engine tests/support/KillAtRandom.h"
  "tests/support/LocalHttpServer.h: engine"
  "tests/support/LocalHttpServer.cpp: engine tests/support/LocalHttpServer.h"
  "tests/support/TempFolder.h: engine"
  "tests/support/UiTestSupport.h: engine"
  "tests/support/LogLines.h: engine"
  # The engine's tests build without the game.
  "tests/engine: engine tests/engine tests/support/EngineFixture.h tests/support/KillAtRandom.h tests/support/LocalHttpServer.h tests/support/LogLines.h tests/support/TempFolder.h tests/support/UiTestSupport.h"
  "app: *"
  "tools: *"
  "tests: *"
  "bench: *"
)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "layering: pass -DROOT=<source tree>")
endif()

# Whether path is key itself or lies below it.
function(layering_holds key path out)
  string(LENGTH "${key}" key_length)
  string(SUBSTRING "${path}" 0 ${key_length} head)
  string(LENGTH "${path}" path_length)
  set(result FALSE)
  if(head STREQUAL key)
    if(path_length EQUAL key_length)
      set(result TRUE)
    else()
      string(SUBSTRING "${path}" ${key_length} 1 next)
      if(next STREQUAL "/")
        set(result TRUE)
      endif()
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

set(violations 0)
set(row_keys)
set(top_folders)
foreach(row IN LISTS LAYERING_TABLE)
  string(REGEX REPLACE ":.*" "" keys "${row}")
  separate_arguments(keys)
  string(REGEX REPLACE "^[^:]*:[ ]*" "" allowed "${row}")
  separate_arguments(allowed)
  string(REPLACE ";" " " keys_text "${keys}")
  # The order: a row allows only itself and the rows before it.
  if(NOT allowed STREQUAL "*")
    foreach(entry IN LISTS allowed)
      set(known FALSE)
      foreach(earlier IN LISTS row_keys keys)
        layering_holds("${entry}" "${earlier}" inside)
        if(inside)
          set(known TRUE)
        endif()
      endforeach()
      if(NOT known)
        message("layering: the row of ${keys_text} allows \"${entry}\", which is no row above it")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endif()
  foreach(key IN LISTS keys)
    list(APPEND row_keys "${key}")
    set(allowed_${key} "${allowed}")
    string(REGEX REPLACE "/.*" "" top "${key}")
    list(APPEND top_folders "${top}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES top_folders)

# The row that holds path: the longest name that is the path or a folder above it ("" if none).
function(layering_row path out)
  set(best "")
  set(best_length 0)
  foreach(key IN LISTS row_keys)
    layering_holds("${key}" "${path}" inside)
    string(LENGTH "${key}" key_length)
    if(inside AND key_length GREATER best_length)
      set(best "${key}")
      set(best_length ${key_length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(scanned 0)
foreach(top IN LISTS top_folders)
  file(GLOB_RECURSE sources "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.cpp")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH shown "${ROOT}" "${source}")
    layering_row("${shown}" row)
    if(row STREQUAL "")
      message("layering: ${shown} is in no row of the layer table: give its folder a row")
      math(EXPR violations "${violations} + 1")
      continue()
    endif()
    set(allowed "${allowed_${row}}")
    if(allowed STREQUAL "*")
      continue()
    endif()
    math(EXPR scanned "${scanned} + 1")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
      if(path MATCHES "(^|/)\\.\\.(/|$)")
        # A path that climbs out of the folder would slip past the table.
        message("layering: ${shown} includes \"${path}\": name the folder instead of climbing out with \"..\"")
        math(EXPR violations "${violations} + 1")
        continue()
      endif()
      if(NOT path MATCHES "/")
        continue()
      endif()
      # The included file as a path of the tree: from the top, or for tests from tests/.
      string(REGEX REPLACE "/.*" "" first "${path}")
      if(first IN_LIST top_folders)
        set(target "${path}")
      elseif(shown MATCHES "^tests/" AND EXISTS "${ROOT}/tests/${path}")
        set(target "tests/${path}")
      else()
        continue()
      endif()
      set(permitted FALSE)
      foreach(entry IN LISTS allowed)
        layering_holds("${entry}" "${target}" inside)
        if(inside)
          set(permitted TRUE)
        endif()
      endforeach()
      if(NOT permitted)
        string(REPLACE ";" " " allowed_text "${allowed}")
        message("layering: ${shown} includes \"${path}\": ${row} may include only ${allowed_text}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "layering: ${violations} include(s) against the layer order")
endif()
message(STATUS "layering: ${scanned} files follow the layer order")
