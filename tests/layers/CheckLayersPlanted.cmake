# The layer check must fail on an include that points up, naming the file and line, and pass the same
# tree once the include is gone. Run as: cmake -DCHECKER=<CheckLayers.cmake> -DWORK=<scratch folder> -P ...
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/model/Model.h "#pragma once\n#include \"platform/Settings.h\"\n")
file(WRITE ${WORK}/src/plot/Planted.h "#pragma once\n\n#include \"display/WorkingWnd.h\"\n#include \"fields/Grid.h\"\n")
file(WRITE ${WORK}/solver/core/Kernel.h "#include \"core/Other.h\"\n#include \"records/KelvorRecords.h\"\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECKER}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT failed)
  message(FATAL_ERROR "an upward include passed the layer check:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "src/plot/Planted.h:3: plot may not include display")
  message(FATAL_ERROR "the layer check did not name the planted include:\n${out}${err}")
endif()

file(WRITE ${WORK}/src/plot/Planted.h "#pragma once\n#include \"fields/Grid.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECKER}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed)
  message(FATAL_ERROR "a tree without upward includes failed the layer check:\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
