// SPDX-License-Identifier: MIT
#include "translation.h"

#include <i18n/i18n.h>

namespace zelvane_edit {

QString translate(const char* context, const char* source)
{
    static const i18n::Catalog catalog("zelvane-edit/i18n", "zelvane-edit");
    return catalog.translate(context, source);
}

} // namespace zelvane_edit
