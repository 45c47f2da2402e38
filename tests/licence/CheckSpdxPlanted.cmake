# SPDX-License-Identifier: GPL-3.0-or-later
# The licence check must fail on a source, script or build file without its SPDX line, naming each one and
# none of the marked files, fixtures or documents; scripts/lib/add-spdx then marks exactly those, in each
# file's comment syntax and after its shebang, keeps their mode, and changes nothing when run again.
# Run as: cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P CheckSpdxPlanted.cmake
set(spdx "SPDX-License-Identifier: GPL-3.0-or-later")
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/cmake/CheckSpdx.cmake DESTINATION ${WORK}/cmake)
file(COPY ${SOURCE}/scripts/lib/add-spdx DESTINATION ${WORK}/scripts/lib)
set(checker ${WORK}/cmake/CheckSpdx.cmake)

# Marked: pass.
file(WRITE ${WORK}/src/plot/Good.h "// ${spdx}\n// What it holds.\n#pragma once\n")
file(WRITE ${WORK}/src/plot/Later.cpp "// The opening comment may name it on any of its lines.\n// ${spdx}\nint x = 0\n")
file(WRITE ${WORK}/CMakeLists.txt "# ${spdx}\nproject(P)\n")
file(WRITE ${WORK}/tests/tool.sh "#!/usr/bin/env bash\n# ${spdx}\necho\n")
# Not ours to mark: pass unmarked.
file(WRITE ${WORK}/tests/data/fixture.cpp "int fixture = 0\n")
file(WRITE ${WORK}/tests/fuzz/seeds/fuzz_x/seed.h "seed\n")
file(WRITE ${WORK}/docs/guide.md "# Guide\n")
file(WRITE ${WORK}/examples/notes "notes, without a shebang\n")
file(WRITE ${WORK}/examples/tunnel.dat "TITLE\n")
# A build folder inside the tree, with what the build wrote there (this test's own scratch trees too).
file(WRITE ${WORK}/build/tests/planted/tools/CMakeLists.txt "add_executable(x x.cpp)\n")
file(WRITE ${WORK}/build/src/Generated.cpp "int generated = 0\n")
# Unmarked: each must be named.
set(planted
    src/plot/Planted.h "// A header.\n#pragma once\n"
    src/plot/Bare.cpp "int y = 0\n"
    tools/k2dplot/CMakeLists.txt "add_executable(k2dplot main.cpp)\n"
    cmake/Rules.cmake "# Rules.\nset(a 1)\n"
    scripts/build "#!/usr/bin/env bash\n# Builds.\nmake\n"
    bench/run_peers "#!/bin/sh\necho peers\n"
    tests/bridge/c_test.c "/* A C test. */\nint main(void) { return 0 }\n"
    examples/cluster/cases.sbatch "#!/bin/bash\n#SBATCH --ntasks=1\nsrun true\n"
    .ci/run "#!/usr/bin/env bash\nscripts/test\n"
    cmake/Quote.cmake "set(tag \"SPDX-License-Identifier: GPL-3.0-or-later\")\n")
set(planted_files "")
while(planted)
  list(POP_FRONT planted path text)
  file(WRITE ${WORK}/${path} "${text}")
  list(APPEND planted_files ${path})
endwhile()
file(CHMOD ${WORK}/scripts/build PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
# The line in code (cmake/Quote.cmake) or below code (in C and C++ a # line is no comment) does not count;
# add-spdx marks the first and leaves the second to a person.
file(WRITE ${WORK}/src/plot/Buried.h "#pragma once\n// ${spdx}\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${checker}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(NOT failed)
  message(FATAL_ERROR "unmarked files passed the licence check:\n${out}")
endif()
foreach(path ${planted_files} src/plot/Buried.h)
  string(REPLACE "." "\\." pattern "${path}")
  if(NOT out MATCHES "(^|\n)${pattern}: no \"${spdx}\" line")
    message(FATAL_ERROR "the licence check did not name ${path}:\n${out}")
  endif()
endforeach()
foreach(path src/plot/Good.h src/plot/Later.cpp CMakeLists.txt tests/tool.sh tests/data/fixture.cpp
             tests/fuzz/seeds/fuzz_x/seed.h docs/guide.md examples/notes examples/tunnel.dat
             build/tests/planted/tools/CMakeLists.txt build/src/Generated.cpp)
  string(REPLACE "." "\\." pattern "${path}")
  if(out MATCHES "(^|\n)${pattern}:")
    message(FATAL_ERROR "the licence check named ${path}, which needs no line or has it:\n${out}")
  endif()
endforeach()

# add-spdx marks the planted files and refuses the buried one (status 1, named).
execute_process(COMMAND bash ${WORK}/scripts/lib/add-spdx ${WORK}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT failed OR NOT "${err}" MATCHES "src/plot/Buried.h")
  message(FATAL_ERROR "add-spdx did not refuse the file with its line below the code:\n${out}${err}")
endif()
file(READ ${WORK}/src/plot/Buried.h buried)
if(NOT buried STREQUAL "#pragma once\n// ${spdx}\n")
  message(FATAL_ERROR "add-spdx changed the file it refused:\n${buried}")
endif()
file(REMOVE ${WORK}/src/plot/Buried.h)
foreach(expected
    "src/plot/Planted.h|// ${spdx}\n// A header.\n#pragma once\n"
    "src/plot/Bare.cpp|// ${spdx}\nint y = 0\n"
    "tools/k2dplot/CMakeLists.txt|# ${spdx}\nadd_executable(k2dplot main.cpp)\n"
    "cmake/Rules.cmake|# ${spdx}\n# Rules.\nset(a 1)\n"
    "scripts/build|#!/usr/bin/env bash\n# ${spdx}\n# Builds.\nmake\n"
    "bench/run_peers|#!/bin/sh\n# ${spdx}\necho peers\n"
    "tests/bridge/c_test.c|// ${spdx}\n/* A C test. */\nint main(void) { return 0 }\n"
    "examples/cluster/cases.sbatch|#!/bin/bash\n# ${spdx}\n#SBATCH --ntasks=1\nsrun true\n"
    "cmake/Quote.cmake|# ${spdx}\nset(tag \"${spdx}\")\n"
    "src/plot/Good.h|// ${spdx}\n// What it holds.\n#pragma once\n"
    "tests/data/fixture.cpp|int fixture = 0\n")
  string(FIND "${expected}" "|" bar)
  string(SUBSTRING "${expected}" 0 ${bar} path)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${expected}" ${bar} -1 text)
  file(READ ${WORK}/${path} got)
  if(NOT got STREQUAL text)
    message(FATAL_ERROR "add-spdx left ${path} as\n${got}\nnot\n${text}")
  endif()
endforeach()
execute_process(COMMAND test -x ${WORK}/scripts/build RESULT_VARIABLE lost)
if(lost)
  message(FATAL_ERROR "add-spdx lost the mode of scripts/build")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${checker}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed)
  message(FATAL_ERROR "the tree add-spdx marked failed the licence check:\n${out}${err}")
endif()

# Run again: nothing changes.
file(GLOB_RECURSE before LIST_DIRECTORIES false ${WORK}/*)
set(sums "")
foreach(f ${before})
  file(SHA256 ${f} sum)
  list(APPEND sums "${f}=${sum}")
endforeach()
execute_process(COMMAND bash ${WORK}/scripts/lib/add-spdx ${WORK}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB_RECURSE after LIST_DIRECTORIES false ${WORK}/*)
set(sums_after "")
foreach(f ${after})
  file(SHA256 ${f} sum)
  list(APPEND sums_after "${f}=${sum}")
endforeach()
if(failed OR NOT sums STREQUAL sums_after)
  message(FATAL_ERROR "a second add-spdx changed the tree or failed:\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
