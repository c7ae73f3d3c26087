// SPDX-License-Identifier: MIT
// Shared between the class lookup and the registration helpers.
#pragma once

namespace com::detail {

// Drops the cached class-to-library resolutions, after this process changed the registry.
void forgetResolvedClasses() noexcept;

} // namespace com::detail
