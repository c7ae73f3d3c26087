// SPDX-License-Identifier: MIT
// zelvane-edit's texts in the user's language, from a catalog compiled into the program.
#pragma once

#include <QString>

namespace zelvane_edit {

QString translate(const char* context, const char* source);

} // namespace zelvane_edit
