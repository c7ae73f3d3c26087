// SPDX-License-Identifier: MIT
// What the VARIANT functions need to know of SAFEARRAY.
#pragma once

#include <com/interfaces.h>

namespace com::detail {

// The element type an array was created with (VT_EMPTY for null).
VARTYPE safeArrayType(SAFEARRAY* array);
// True for the element types SafeArrayCreate accepts.
bool isSafeArrayElementType(VARTYPE vt);

} // namespace com::detail
