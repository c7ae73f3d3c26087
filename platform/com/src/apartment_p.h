// SPDX-License-Identifier: MIT
// The calling thread's apartment.
#pragma once

namespace com::detail {

// True when the thread has called CoInitializeEx, or when it has not but the process has a
// multithreaded apartment, which such threads join implicitly.
bool apartmentReady() noexcept;

} // namespace com::detail
