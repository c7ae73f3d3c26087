# Helpers shared by the project's CMakeLists files.

# zelvane_add_server(<target> SOURCES...): a COM server library, placed in lib/zelvaneui/ of
# the build tree, exporting only its Dll* entry points. Servers are loaded by path through the
# registry and never linked, so they carry no version in their file name.
function(zelvane_add_server target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${ZELVANE_SERVER_DIR}
    BUILD_RPATH "\$ORIGIN;\$ORIGIN/.."
    INSTALL_RPATH "\$ORIGIN;\$ORIGIN/..")
  target_link_libraries(${target} PRIVATE ZelvaneUI::com)
  # GCC's unique symbols (static locals of library templates) would keep a server mapped after
  # CoFreeUnusedLibraries unloads it.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  install(TARGETS ${target} LIBRARY DESTINATION ${ZELVANE_INSTALL_SERVER_DIR})
endfunction()

# zelvane_add_tool(<target> SOURCES...): a program in bin/.
function(zelvane_add_tool target)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${ZELVANE_BIN_DIR}
    BUILD_RPATH "\$ORIGIN/../lib"
    INSTALL_RPATH "\$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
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
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZELVANE_BUILD_DIR=${CMAKE_BINARY_DIR};ZELVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      TIMEOUT 120)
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
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/translations-check
      -DOPTIONS_FILE=${CMAKE_CURRENT_BINARY_DIR}/${target}_lupdate_options.txt
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckTranslations.cmake)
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
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/translations-check
      -DOPTIONS_FILE=${CMAKE_CURRENT_BINARY_DIR}/${target}_lupdate_options.txt
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckTranslations.cmake)
endfunction()
