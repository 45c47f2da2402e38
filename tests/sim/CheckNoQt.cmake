# The engine library and a program that uses it load no Qt and no bridge: ldd lists every library they
# pull in, directly or not. Run as: cmake -DFILES="<lib>;<program>" -P CheckNoQt.cmake
foreach(file ${FILES})
  execute_process(COMMAND ldd ${file} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # An empty answer would pass the check below without looking at anything.
  if(failed OR NOT out MATCHES "libc\\.so")
    message(FATAL_ERROR "ldd could not list the libraries of ${file}:\n${out}${err}")
  endif()
  string(REGEX MATCHALL "(libQt6[A-Za-z]*|libSabrel|libk2d_platform_qt)[^ ]*" found "${out}")
  if(found)
    message(FATAL_ERROR "${file} loads ${found}:\n${out}")
  endif()
  message("${file}: no Qt, no bridge")
endforeach()
