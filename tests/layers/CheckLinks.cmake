# SPDX-License-Identifier: GPL-3.0-or-later
# A library or program loads none of the libraries it must stay free of: ldd lists every library it pulls
# in, directly or not. Run as: cmake "-DFILES=<file>;..." "-DFORBID=<regex of library names>" -P CheckLinks.cmake
foreach(file ${FILES})
  execute_process(COMMAND ldd ${file} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # An empty answer would pass the check below without looking at anything.
  if(failed OR NOT out MATCHES "libc\\.so")
    message(FATAL_ERROR "ldd could not list the libraries of ${file}:\n${out}${err}")
  endif()
  string(REGEX MATCHALL "(${FORBID})[^ ]*" found "${out}")
  if(found)
    list(REMOVE_DUPLICATES found)
    message(FATAL_ERROR "${file} loads ${found}:\n${out}")
  endif()
  message("${file}: none of ${FORBID}")
endforeach()
