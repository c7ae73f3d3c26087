// SPDX-License-Identifier: MIT
// Marks the functions a process runs to create its first object by class identifier (the
// registry read, its watch, the library-trust walk): kept together in the library's hot text,
// they are mapped in by one or two page faults rather than by one for each source file.
#pragma once

#define COM_FIRST_CREATION __attribute__((hot))
