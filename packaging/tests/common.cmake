# SPDX-License-Identifier: MIT
# Shared by the cmake -P scripts of the packaging tests.

# Fails unless each named variable was given with -D.
macro(require_variables)
  foreach(v ${ARGN})
    if(NOT DEFINED ${v})
      message(FATAL_ERROR "${v} is not set")
    endif()
  endforeach()
endmacro()

# Runs a command and fails with its output when it fails; its standard output is shown and left
# in `output`.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
  set(output "${out}" PARENT_SCOPE)
endfunction()

# Folders the runtime accepts (no write access for group and others), made so whatever the umask.
function(private_directory dir)
  file(MAKE_DIRECTORY ${dir})
  file(CHMOD ${dir} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
endfunction()
