# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by the folder CMake files: every library takes the .cpp files of its own folder,
# so adding a source file needs no edit here.

# k2d_library(<target> SHARED|STATIC|INTERFACE <dir> [LINK <libs...>])
function(k2d_library name kind dir)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  if(kind STREQUAL "INTERFACE")
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  if(NOT sources)
    # A folder whose code is still to come: headers only.
    add_library(${name} INTERFACE ${headers})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
    return()
  endif()
  add_library(${name} ${kind} ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# k2d_test(<name> DIR <dir> LINK <libs...> [QT|GUI]): one GoogleTest program of every .cpp in <dir>;
# QT gives it a main that creates a QApplication, GUI one that creates a QGuiApplication (no widgets).
function(k2d_test name dir)
  cmake_parse_arguments(ARG "QT;GUI" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE k2d_qt_test_main)
  elseif(ARG_GUI)
    target_link_libraries(${name} PRIVATE k2d_gui_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE K2D_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                                             K2D_BUILD_DIR="${CMAKE_BINARY_DIR}")
  # The program's name as a label: scripts/test picks whole programs by it (ctest -L).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${name})
endfunction()
