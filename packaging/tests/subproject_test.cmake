# SPDX-License-Identifier: MIT
# cmake -P script: a host project takes the tree in with add_subdirectory, builds, registers the
# tree's servers and runs; the tree keeps to its own folder, targets and tests. Then the same
# host is configured through FetchContent.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
require_variables(SOURCE_DIR WORK_DIR HOST_DIR GENERATOR CXX)

file(REMOVE_RECURSE ${WORK_DIR})
private_directory(${WORK_DIR})
set(build ${WORK_DIR}/build)
set(registry ${WORK_DIR}/registry)
private_directory(${build})
private_directory(${registry})
# A file of the host's that its group may write: the tree must leave it so.
set(marker ${build}/host-file)
file(WRITE ${marker} "the host's\n")
file(CHMOD ${marker} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ GROUP_WRITE)

set(launchers)
foreach(launcher C_COMPILER_LAUNCHER CXX_COMPILER_LAUNCHER)
  if(DEFINED ${launcher} AND NOT "${${launcher}}" STREQUAL "")
    list(APPEND launchers -DCMAKE_${launcher}=${${launcher}})
  endif()
endforeach()
run(${CMAKE_COMMAND} -S ${HOST_DIR} -B ${build} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
    -DZELVANE_SOURCE_DIR=${SOURCE_DIR} ${launchers})

file(STRINGS ${build}/CMakeCache.txt build_type REGEX "^CMAKE_BUILD_TYPE:")
if(NOT build_type MATCHES "^CMAKE_BUILD_TYPE:[A-Z]*=$")
  message(FATAL_ERROR "the tree set the host's build type: ${build_type}")
endif()
execute_process(COMMAND stat -c %a ${marker} OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "660")
  message(FATAL_ERROR "the tree changed the permissions of the host's files (${mode})")
endif()
run(${CMAKE_CTEST_COMMAND} --test-dir ${build} -N)
if(NOT output MATCHES "Total Tests: 1\n")
  message(FATAL_ERROR "the host's tests include the tree's:\n${output}")
endif()
if(GENERATOR STREQUAL "Ninja")
  # The tree's link launcher is for its own targets.
  file(READ ${build}/CMakeFiles/rules.ninja rules)
  string(REGEX MATCH "rule CXX_EXECUTABLE_LINKER__host_[^\n]*\n(  [^\n]*\n)*" host_rule "${rules}")
  string(REGEX MATCH "rule CXX_SHARED_LIBRARY_LINKER__zelvane_[^\n]*\n(  [^\n]*\n)*"
         server_rule "${rules}")
  if(host_rule STREQUAL "" OR server_rule STREQUAL "")
    message(FATAL_ERROR "the link rules of the host and the engine are not in rules.ninja")
  endif()
  if(host_rule MATCHES "link-private")
    message(FATAL_ERROR "the tree's link launcher reaches the host's targets:\n${host_rule}")
  endif()
  if(NOT server_rule MATCHES "link-private")
    message(FATAL_ERROR "the tree's own libraries are linked without its launcher")
  endif()
endif()

run(${CMAKE_COMMAND} --build ${build} --target host)
run(${build}/zelvaneui/bin/comreg --registry ${registry} register
    ${build}/zelvaneui/lib/zelvaneui/libzelvane.so ${build}/zelvaneui/lib/zelvaneui/libfaultkit.so)
run(${CMAKE_COMMAND} -E env COM_REGISTRY_PATH=${registry} ${build}/host)
if(NOT output MATCHES "host: Every 3 days")
  message(FATAL_ERROR "the host did not describe its criterion: ${output}")
endif()

# FetchContent takes the tree in the same way; configuring shows it accepts being so taken.
set(fetched ${WORK_DIR}/fetched)
private_directory(${fetched})
run(${CMAKE_COMMAND} -S ${HOST_DIR} -B ${fetched} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
    -DZELVANE_SOURCE_DIR=${SOURCE_DIR} -DHOST_USES_FETCHCONTENT=ON)
run(${CMAKE_CTEST_COMMAND} --test-dir ${fetched} -N)
if(NOT output MATCHES "Total Tests: 1\n")
  message(FATAL_ERROR "through FetchContent, the host's tests include the tree's:\n${output}")
endif()
