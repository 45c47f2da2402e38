# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check must fail on an include that points up, naming the file and line, and pass the same
# tree once the include is gone. Run as: cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<scratch folder> -P ...
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/model/Model.h "#pragma once\n#include \"platform/Settings.h\"\n")
file(WRITE ${WORK}/src/plot/Planted.h "#pragma once\n\n#include \"display/WorkingWnd.h\"\n#include \"fields/Grid.h\"\n")
file(WRITE ${WORK}/solver/kernel/Kernel.h "#include \"base/SolverTypes.h\"\n#include \"records/KelvorRecords.h\"\n")
file(WRITE ${WORK}/solver/sim/Session.h "#include \"physics/DdmSolver.h\"\n#include \"model/PropertyParams.h\"\n")
file(WRITE ${WORK}/solver/protocol/Talk.h "#include \"sim/Session.h\"\n#include \"bridge/Sabrel.h\"\n")
file(WRITE ${WORK}/tools/Run.cpp "#include \"sim/Session.h\"\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECKER}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT failed)
  message(FATAL_ERROR "an upward include passed the layer check:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "src/plot/Planted.h:3: plot may not include display")
  message(FATAL_ERROR "the layer check did not name the planted include:\n${out}${err}")
endif()

# Within the solver: a folder may not reach up, below protocol nothing speaks through the bridge, and the
# program's folders never include the engine's.
foreach(planted
    "solver/kernel/Up.h|#include \"physics/DdmSolver.h\"|solver/kernel/Up.h:1: solver/kernel may not include solver/physics"
    "solver/sim/Talk.h|#include \"bridge/Sabrel.h\"|solver/sim/Talk.h:1: solver/sim may not include bridge"
    "src/display/Engine.h|#include \"sim/Simulation.h\"|src/display/Engine.h:1: display may not include solver/sim"
    "tools/Talk.cpp|#include \"protocol/EngineRun.h\"|tools/Talk.cpp:1: tools may not include solver/protocol"
    "src/plot/Paint.h|#include \"device/qt/PainterDC.h\"|src/plot/Paint.h:1: plot may not include device/qt"
    "src/device/Up.h|#include \"platform/qt/Prompts.h\"|src/device/Up.h:1: device may not include platform/qt")
  string(REPLACE "|" ";" parts "${planted}")
  list(GET parts 0 path)
  list(GET parts 1 include)
  list(GET parts 2 expected)
  file(WRITE ${WORK}/${path} "${include}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECKER}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT failed OR NOT "${out}${err}" MATCHES "${expected}")
    message(FATAL_ERROR "the layer check did not refuse ${path} (${include}):\n${out}${err}")
  endif()
  file(REMOVE ${WORK}/${path})
endforeach()

file(WRITE ${WORK}/src/plot/Planted.h "#pragma once\n#include \"fields/Grid.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECKER}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed)
  message(FATAL_ERROR "a tree without upward includes failed the layer check:\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
