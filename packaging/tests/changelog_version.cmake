# SPDX-License-Identifier: MIT
# cmake -P script: the version at the top of debian/changelog is the project's version.
foreach(v CHANGELOG VERSION)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "${v} is not set")
  endif()
endforeach()
file(STRINGS ${CHANGELOG} first LIMIT_COUNT 1)
if(NOT first MATCHES "^zelvaneui \\(([^)]+)\\)")
  message(FATAL_ERROR "${CHANGELOG} does not start with an entry of zelvaneui: ${first}")
endif()
# An epoch and a Debian revision are the packaging's own.
string(REGEX REPLACE "^[0-9]+:" "" upstream "${CMAKE_MATCH_1}")
string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
# A snapshot (scripts/build-debs) names the release it follows: 13.0.0+git412.bd200a1.
string(REGEX REPLACE "\\+git[0-9]+\\.[0-9a-f]+$" "" upstream "${upstream}")
if(NOT upstream STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog is at ${upstream}, CMakeLists.txt at ${VERSION}: add a "
                      "changelog entry (dch -v ${VERSION}) or change the project's version")
endif()
