// SPDX-License-Identifier: MIT
// faultlens-show's texts in the user's language, from a catalog compiled into the program.
#pragma once

#include <QString>

namespace faultlens_show {

QString translate(const char* context, const char* source);

} // namespace faultlens_show
