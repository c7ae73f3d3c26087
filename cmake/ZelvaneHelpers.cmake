# SPDX-License-Identifier: MIT
# Helpers shared by the project's CMakeLists files.

option(ZELVANE_RPATH "Installed programs and libraries find the project's libraries through a \
run path relative to themselves (off for distribution packages, whose libraries sit where the \
loader finds them)" ON)

# zelvane_set_run_path(<target> [DIR...]): the run path of an installed program or library, the
# same in the build and the install tree (both have the same shape below lib/). CMake would
# otherwise pad a build-tree run path that it rewrites at install time with an empty element,
# and an empty element makes the loader search the current directory.
function(zelvane_set_run_path target)
  set(dirs)
  if(ZELVANE_RPATH)
    set(dirs ${ARGN})
  endif()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${dirs}")
endfunction()

# zelvane_add_server(<target> SOURCES...): a COM server library, placed in lib/zelvaneui/ of
# the build tree, exporting only its Dll* entry points. Servers are loaded by path through the
# registry and never linked, so they carry no version in their file name.
function(zelvane_add_server target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${ZELVANE_SERVER_DIR})
  zelvane_set_run_path(${target} "\$ORIGIN" "\$ORIGIN/..")
  target_link_libraries(${target} PRIVATE ZelvaneUI::com)
  # Bound when loaded, like the runtime: no lazy binding inside a host's first calls.
  target_link_options(${target} PRIVATE LINKER:-z,now LINKER:-z,relro)
  # GCC's unique symbols (static locals of library templates) would keep a server mapped after
  # CoFreeUnusedLibraries unloads it.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  install(TARGETS ${target} LIBRARY DESTINATION ${ZELVANE_INSTALL_SERVER_DIR})
endfunction()

# zelvane_add_tool(<target> SOURCES...): a program in bin/.
function(zelvane_add_tool target)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${ZELVANE_BIN_DIR})
  # The build tree keeps its libraries in lib/ whatever the install tree's library folder is.
  set(dirs "\$ORIGIN/../lib")
  if(NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib")
    list(APPEND dirs "\$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  endif()
  zelvane_set_run_path(${target} ${dirs})
endfunction()

# zelvane_add_test(<target> SOURCES... [LIBS ...] [SERVERS ...]): one GoogleTest program,
# run headless. SERVERS are server targets the tests need built first (they are found at run
# time through the registry, never linked).
function(zelvane_add_test target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;SERVERS" ${ARGN})
  add_executable(${target} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ZelvaneUI::testsupport ${T_LIBS})
  set_target_properties(${target} PROPERTIES BUILD_RPATH "${ZELVANE_LIB_DIR};${ZELVANE_SERVER_DIR}")
  if(T_SERVERS)
    add_dependencies(${target} ${T_SERVERS})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      # One variable only: the discovered tests' properties cannot carry a list. The build and
      # source trees are compiled into the test support (ZELVANE_TEST_BUILD_DIR).
      ENVIRONMENT QT_QPA_PLATFORM=offscreen
      TIMEOUT 120)
endfunction()

# zelvane_add_translations(<target> <catalog> SOURCES... [LUPDATE_OPTIONS...]): the German and
# French catalogs translations/<catalog>_de.ts and _fr.ts of the texts in SOURCES, compiled into
# <target> under the resource prefix /<catalog>/i18n, and checked by zelvane_check_translations.
# LUPDATE_OPTIONS default to -locations none -no-obsolete.
function(zelvane_add_translations target catalog)
  cmake_parse_arguments(T "" "" "SOURCES;LUPDATE_OPTIONS" ${ARGN})
  if(NOT T_LUPDATE_OPTIONS)
    set(T_LUPDATE_OPTIONS -locations none -no-obsolete)
  endif()
  qt_add_translations(${target}
    TS_FILES translations/${catalog}_de.ts translations/${catalog}_fr.ts
    SOURCES ${T_SOURCES}
    RESOURCE_PREFIX /${catalog}/i18n
    LUPDATE_OPTIONS ${T_LUPDATE_OPTIONS})
  zelvane_check_translations(${target} ${T_LUPDATE_OPTIONS})
endfunction()

# zelvane_check_translations(<target> [LUPDATE_OPTIONS...]): a test that runs lupdate over the
# sources that qt_add_translations gave it, into copies of the .ts files, and fails when lupdate
# reports a new or an obsolete message or lrelease an unfinished one, so that a new text cannot
# go out untranslated.
function(zelvane_check_translations target)
  if(NOT BUILD_TESTING)
    return()
  endif()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_lupdate_options.txt "${ARGN}")
  add_test(NAME TranslationsComplete.${target}
    COMMAND ${CMAKE_COMMAND}
      -DLUPDATE=$<TARGET_FILE:Qt6::lupdate> -DLRELEASE=$<TARGET_FILE:Qt6::lrelease>
      -DPROJECT_FILE=${CMAKE_CURRENT_BINARY_DIR}/.lupdate/${target}_project.cmake
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/translations-check/${target}
      -DOPTIONS_FILE=${CMAKE_CURRENT_BINARY_DIR}/${target}_lupdate_options.txt
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckTranslations.cmake)
endfunction()

# zelvane_link_privately(<dir> <launcher>): links every program and library defined in <dir> and
# the folders below it through <launcher>.
function(zelvane_link_privately dir launcher)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY)$")
      set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK ${launcher})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    zelvane_link_privately(${subdir} ${launcher})
  endforeach()
endfunction()
