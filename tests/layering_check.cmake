cmake_minimum_required(VERSION 3.25)
# The layering check itself: on a small tree with one include against the order it must fail and
# name the file; on the same tree without it, it must pass.
# Run as: cmake -DCHECKER=<tests/layering.cmake> -DWORK=<scratch folder> -P tests/layering_check.cmake

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/core/Low.h" "#pragma once\n#include \"engine/object/Component.h\"\n")
file(WRITE "${WORK}/data/Record.h" "#pragma once\n#include \"core/Low.h\"\n#include <vector>\n#include \"Local.h\"\n")
file(WRITE "${WORK}/startup/Root.cpp" "#include \"data/Record.h\"\n#include \"screens/Screen.h\"\n")
file(WRITE "${WORK}/tests/data/RecordTest.cpp" "#include \"startup/Root.h\"\n")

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
file(REMOVE_RECURSE "${WORK}")
