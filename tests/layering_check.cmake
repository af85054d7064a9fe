cmake_minimum_required(VERSION 3.25)
# The layering check itself: on a small tree with one include against the order it must fail and
# name the file; on the same tree without it, it must pass. The table is the real one.
# Run as: cmake -DCHECKER=<tests/layering.cmake> -DWORK=<scratch folder> -P tests/layering_check.cmake

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/core/Low.h" "#pragma once\n#include \"engine/object/Component.h\"\n")
file(WRITE "${WORK}/data/Record.h" "#pragma once\n#include \"core/Low.h\"\n#include <vector>\n#include \"Local.h\"\n")
file(WRITE "${WORK}/startup/Root.cpp" "#include \"data/Record.h\"\n#include \"screens/Screen.h\"\n")
file(WRITE "${WORK}/tests/data/RecordTest.cpp" "#include \"startup/Root.h\"\n#include \"support/GameFixture.h\"\n")
file(WRITE "${WORK}/engine/system/Log.h" "#pragma once\n")
file(WRITE "${WORK}/engine/object/Component.h" "#pragma once\n#include \"engine/system/Log.h\"\n#include \"engine/frame/Routine.h\"\n")
file(WRITE "${WORK}/engine/render/Camera.cpp" "#include \"engine/physics/Ray.h\"\n")
file(WRITE "${WORK}/engine/ui/Widget.h" "#pragma once\n#include \"engine/object/Component.h\"\n#include \"engine/render/Sprite.h\"\n")
file(WRITE "${WORK}/tests/support/EngineFixture.h" "#pragma once\n#include \"engine/frame/Engine.h\"\n")
file(WRITE "${WORK}/tests/support/GameFixture.h" "#pragma once\n#include \"startup/gameRoot.h\"\n#include \"support/EngineFixture.h\"\n")
file(WRITE "${WORK}/tests/engine/ui/WidgetTest.cpp" "#include \"engine/ui/Widget.h\"\n#include \"support/EngineFixture.h\"\n")

function(run_checker expect_ok)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${WORK} -P "${CHECKER}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(output "${out}${err}" PARENT_SCOPE)
  if(expect_ok AND NOT result EQUAL 0)
    message(FATAL_ERROR "a tree in layer order was refused:\n${out}${err}")
  endif()
  if(NOT expect_ok AND result EQUAL 0)
    message(FATAL_ERROR "an include against the layer order passed:\n${out}${err}")
  endif()
endfunction()

run_checker(TRUE)

# Upward: data includes start-up.
file(APPEND "${WORK}/data/Record.h" "#include \"startup/Root.h\"\n")
run_checker(FALSE)
if(NOT output MATCHES "data/Record.h includes \"startup/Root.h\"")
  message(FATAL_ERROR "the refusal does not name the include:\n${output}")
endif()

# The engine includes a game header, in a sub-folder.
file(WRITE "${WORK}/data/Record.h" "#pragma once\n#include \"core/Low.h\"\n")
file(WRITE "${WORK}/engine/object/Thing.cpp" "#  include \"core/Low.h\"\n")
run_checker(FALSE)
if(NOT output MATCHES "engine/object/Thing.cpp includes \"core/Low.h\"")
  message(FATAL_ERROR "the refusal does not name the include:\n${output}")
endif()

# Sideways between two layers of the same rank.
file(REMOVE "${WORK}/engine/object/Thing.cpp")
file(WRITE "${WORK}/services/Client.cpp" "#include \"simulation/House.h\"\n")
run_checker(FALSE)

# Climbing out of the folder instead of naming it.
file(WRITE "${WORK}/services/Client.cpp" "#include \"../startup/Root.h\"\n")
run_checker(FALSE)
if(NOT output MATCHES "services/Client.cpp includes \"../startup/Root.h\"")
  message(FATAL_ERROR "the refusal does not name the include:\n${output}")
endif()

file(REMOVE "${WORK}/services/Client.cpp")
run_checker(TRUE)

# A refusal must name the include; each case is undone before the next.
function(refused file line)
  file(READ "${WORK}/${file}" before)
  file(APPEND "${WORK}/${file}" "#include \"${line}\"\n")
  run_checker(FALSE)
  if(NOT output MATCHES "${file} includes \"${line}\"")
    message(FATAL_ERROR "the refusal does not name the include of ${line} in ${file}:\n${output}")
  endif()
  file(WRITE "${WORK}/${file}" "${before}")
endfunction()

# The data includes a screen.
refused(data/Record.h screens/UIGame.h)
# An engine module includes one above it, in a header and in a source.
refused(engine/object/Component.h engine/ui/RectTransform.h)
file(WRITE "${WORK}/engine/object/ObjectCopier.cpp" "#include \"engine/object/Component.h\"\n")
refused(engine/object/ObjectCopier.cpp engine/ui/RectTransform.h)
refused(engine/render/Camera.cpp engine/ui/Screen.h)
refused(engine/system/Log.h engine/object/Handle.h)
# An engine test includes the game, directly or through a game fixture of tests/support.
refused(tests/engine/ui/WidgetTest.cpp startup/gameRoot.h)
refused(tests/engine/ui/WidgetTest.cpp support/GameFixture.h)
# The engine-only fixture includes the game.
refused(tests/support/EngineFixture.h data/Record.h)
run_checker(TRUE)

# An engine folder without a row of its own.
file(WRITE "${WORK}/engine/newmodule/Thing.h" "#pragma once\n")
run_checker(FALSE)
if(NOT output MATCHES "engine/newmodule/Thing.h is in no row")
  message(FATAL_ERROR "a file of no row was not named:\n${output}")
endif()
file(REMOVE_RECURSE "${WORK}/engine/newmodule")
run_checker(TRUE)

# A table whose row allows one below it is refused, whatever the tree.
file(READ "${CHECKER}" table)
string(REPLACE "\"engine/system: engine/system\"" "\"engine/system: engine/system engine/ui\"" table "${table}")
file(WRITE "${WORK}/cycle/layering.cmake" "${table}")
set(CHECKER "${WORK}/cycle/layering.cmake")
run_checker(FALSE)
if(NOT output MATCHES "engine/system allows \"engine/ui\", which is no row above it")
  message(FATAL_ERROR "a row allowing one below it was not refused:\n${output}")
endif()
file(REMOVE_RECURSE "${WORK}")
