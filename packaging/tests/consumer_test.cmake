# SPDX-License-Identifier: MIT
# cmake -P script: install, register, build the consumer project, run it.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
require_variables(BUILD_DIR WORK_DIR CONSUMER_DIR GENERATOR CXX LIBDIR)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(registry ${WORK_DIR}/registry)
# The runtime ignores a registry that others than its owner may write.
private_directory(${registry})

# Installed in one place and used from another: the CMake package and the pkg-config file find
# their prefix from where they are.
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/staging)
file(RENAME ${WORK_DIR}/staging ${prefix})
set(servers)
foreach(name zelvaneui faultlens zelvane faultkit)
  list(APPEND servers ${prefix}/${LIBDIR}/zelvaneui/lib${name}.so)
endforeach()
run(${prefix}/bin/comreg --registry ${registry} register ${servers})
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${CMAKE_COMMAND} -E env COM_REGISTRY_PATH=${registry} QT_QPA_PLATFORM=offscreen
    ${WORK_DIR}/build/consumer)

# The same host through pkg-config, as a Makefile would build it: zelvaneui for C++,
# zelvaneui-c for the C part.
find_program(PKG_CONFIG pkg-config REQUIRED)
function(pc_flags module out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig
      ${PKG_CONFIG} --cflags --libs ${module}
    RESULT_VARIABLE rc OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know ${module} (${rc})")
  endif()
  if(flags MATCHES "staging")
    message(FATAL_ERROR "${module}.pc names the folder it was installed into: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # As a Makefile would, the compiler gets CXXFLAGS and LDFLAGS too (the sanitizer build sets
  # them, so that the host has the sanitizer runtime first).
  separate_arguments(environment_flags UNIX_COMMAND "$ENV{CXXFLAGS} $ENV{LDFLAGS}")
  list(APPEND flags ${environment_flags})
  set(${out} ${flags} PARENT_SCOPE)
endfunction()
pc_flags(zelvaneui flags)
pc_flags(zelvaneui-c c_flags)
# The C part compiles without a single warning: no C++ flag reaches the C compiler.
file(GLOB c_sources ${CONSUMER_DIR}/*.c)
set(c_objects)
foreach(c_source ${c_sources})
  get_filename_component(name ${c_source} NAME_WE)
  set(object ${WORK_DIR}/${name}-pc.o)
  run(cc -std=c11 -Werror -c -o ${object} ${c_source} ${c_flags})
  list(APPEND c_objects ${object})
endforeach()
run(${CXX} -o ${WORK_DIR}/consumer-pc ${CONSUMER_DIR}/main.cpp ${c_objects} ${flags})
run(${CMAKE_COMMAND} -E env COM_REGISTRY_PATH=${registry} QT_QPA_PLATFORM=offscreen
    ${WORK_DIR}/consumer-pc)

# The Python package's suites against the installed package, when the tree builds it. Only the
# tests' own server comes from the build tree.
if(DEFINED PYTHON AND DEFINED PYTHON_DIR)
  set(package ${prefix}/${PYTHON_DIR})
  if(NOT EXISTS ${package}/zelvaneui/__init__.py)
    message(FATAL_ERROR "the Python package was not installed into ${package}")
  endif()
  file(GLOB suites ${PYTEST_DIR}/test_*.py)
  string(REPLACE "|" ";" python_environment "${PYTHON_ENVIRONMENT}")
  run(${CMAKE_COMMAND} -E env PYTHONPATH=${package} ZELVANE_SERVER_DIR=${prefix}/${LIBDIR}/zelvaneui
      ZELVANE_COMREG=${prefix}/bin/comreg ZELVANE_TEST_SERVER=${TEST_SERVER}
      ZELVANE_SOURCE_DIR=${SOURCE_DIR} ZELVANE_EXPECT_PACKAGE=${package}/zelvaneui
      QT_QPA_PLATFORM=offscreen ${python_environment}
      ${PYTHON} -m pytest -q -p no:cacheprovider ${suites})
endif()
