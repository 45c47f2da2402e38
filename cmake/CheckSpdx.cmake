# SPDX-License-Identifier: GPL-3.0-or-later
# The licence check: every source, script and build file we wrote names its licence in an
#   SPDX-License-Identifier: GPL-3.0-or-later
# line within its opening comment (after a shebang line where there is one). The files: C and C++ sources
# and headers, CMake files, shell and Python scripts under src/, solver/, tools/, tests/, bench/, examples/,
# docs/, python/, the top CMakeLists.txt, cmake/, every file of scripts/ and .ci/, and any file there without
# an extension that starts with a shebang. Test fixtures (tests/data, the fuzz seeds) are data, not ours
# to mark.
# Run as: cmake -DROOT=<source tree> [-DLIST=<file>] -P CheckSpdx.cmake
# Prints "file: ..." for each file without the line and fails when there is one; with LIST it writes those
# files' paths there, one a line (scripts/lib/add-spdx marks them), and does not fail.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> [-DLIST=<file>] -P CheckSpdx.cmake")
endif()

set(folders src solver tools tests bench examples docs python)
set(patterns *.h *.hpp *.c *.cpp *.cmake CMakeLists.txt *.sh *.py *.sbatch)
# Each glob below is recursive, so the top CMakeLists.txt is named alone (a glob for it would reach into
# build folders inside the tree).
set(globs ${ROOT}/cmake/*.cmake ${ROOT}/scripts/* ${ROOT}/.ci/*)
foreach(folder ${folders})
  foreach(pattern ${patterns})
    list(APPEND globs ${ROOT}/${folder}/${pattern})
  endforeach()
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${ROOT} ${globs})
if(EXISTS ${ROOT}/CMakeLists.txt)
  list(APPEND files CMakeLists.txt)
endif()
# Scripts without an extension (bench/fields_peers) are told by their shebang.
foreach(folder ${folders})
  file(GLOB_RECURSE candidates LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/${folder}/*)
  foreach(file ${candidates})
    get_filename_component(name ${file} NAME)
    if(NOT name MATCHES "\\." AND NOT file MATCHES "^tests/(data|fuzz/seeds)/")
      file(READ ${ROOT}/${file} start LIMIT 16)
      if(start MATCHES "^#!")
        list(APPEND files ${file})
      endif()
    endif()
  endforeach()
endforeach()
list(FILTER files EXCLUDE REGEX "^tests/(data|fuzz/seeds)/")
list(REMOVE_DUPLICATES files)
list(SORT files)

set(missing "")
foreach(file ${files})
  file(READ ${ROOT}/${file} head LIMIT 4096)
  # The opening comment: lines that start with the file's comment mark (// in C and C++, where # begins a
  # preprocessor line; # elsewhere), after an optional shebang line.
  if(file MATCHES "\\.(c|h|cpp|hpp)$")
    set(mark "//")
  else()
    set(mark "#")
  endif()
  if(NOT head MATCHES "^(#![^\n]*\n)?(${mark}[^\n]*\n)*${mark} SPDX-License-Identifier: GPL-3\\.0-or-later(\r?\n|$)")
    list(APPEND missing ${file})
  endif()
endforeach()

if(LIST)
  list(JOIN missing "\n" text)
  if(missing)
    string(APPEND text "\n")
  endif()
  file(WRITE ${LIST} "${text}")
  return()
endif()
list(LENGTH files checked)
if(missing)
  foreach(file ${missing})
    message("${file}: no \"SPDX-License-Identifier: GPL-3.0-or-later\" line in its opening comment")
  endforeach()
  list(LENGTH missing count)
  message(FATAL_ERROR "${count} of ${checked} files lack their SPDX line (scripts/lib/add-spdx adds it)")
endif()
message("SPDX line in all ${checked} files")
